/*
 * Both conversions fill a local tm through the reentrant libc calls, so callers share no static
 * buffer; the fixed clock's results don't depend on the machine's zone.
 */
#include "engine/services/Clock.h"

namespace engine {

int64_t SystemClock::now() const {
    return static_cast<int64_t>(std::time(nullptr));
}

std::tm SystemClock::localTime(int64_t seconds) const {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

std::tm FixedClock::localTime(int64_t seconds) const {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

}  // namespace engine
