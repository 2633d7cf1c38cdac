#pragma once

#include <cstdint>
#include <ctime>

namespace engine {

// Wall time and local time.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00 UTC.
    [[nodiscard]] virtual int64_t now() const = 0;
    // Local time of `now()`.
    [[nodiscard]] std::tm localNow() const { return localTime(now()); }
    // Local time of a moment given in seconds since the epoch.
    [[nodiscard]] virtual std::tm localTime(int64_t seconds) const = 0;
};

class SystemClock : public Clock {
public:
    int64_t now() const override;
    std::tm localTime(int64_t seconds) const override;
};

// A clock that tests set by hand; local time is taken as UTC.
class FixedClock : public Clock {
public:
    explicit FixedClock(int64_t seconds = 0) : seconds_(seconds) {}
    void set(int64_t seconds) { seconds_ = seconds; }
    void advance(int64_t seconds) { seconds_ += seconds; }
    int64_t now() const override { return seconds_; }
    std::tm localTime(int64_t seconds) const override;

private:
    int64_t seconds_;
};

}  // namespace engine
