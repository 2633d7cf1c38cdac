#pragma once

namespace engine {

// What a host learns of a purchase it delivered to the game. The game answers it; the hosts act on
// it (acknowledge, deliver again later, drop), so both speak this one type.
enum class PurchaseDelivery {
    Recorded,  // on disk: the host may acknowledge it; it is credited exactly once from now on
    Retry,     // not recorded (the game has not started, or the store cannot write): deliver it again later
    Refused,   // not an amount a purchase brings (logged): never deliver it again
};

}  // namespace engine
