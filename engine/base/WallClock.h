#pragma once

#include <cstdint>

namespace engine {

// Broken-down local time. Month is 0..11 and day of the year 0..365, as the game stores them.
struct LocalTime {
    int year = 1970;
    int month = 0;
    int dayOfMonth = 1;
    int dayOfYear = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const LocalTime&) const = default;
};

// The one wall clock of all game code (day-of-month resets, clocks that run while the game
// is closed). Injected through the director so tests choose the date.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual std::int64_t now() const = 0;  // epoch seconds
    virtual LocalTime toLocal(std::int64_t epochSeconds) const = 0;
    // Fields are normalised like mktime (a day of month 32 rolls into the next month).
    virtual std::int64_t fromLocal(const LocalTime& local) const = 0;

    LocalTime localNow() const { return toLocal(now()); }
};

// The machine's clock and time zone; daylight saving is left to the C library.
class SystemClock final : public WallClock {
public:
    std::int64_t now() const override;
    LocalTime toLocal(std::int64_t epochSeconds) const override;
    std::int64_t fromLocal(const LocalTime& local) const override;
};

// A clock set by hand, in UTC so tests do not depend on the machine's zone.
class ManualClock final : public WallClock {
public:
    explicit ManualClock(std::int64_t epochSeconds = 0) : now_(epochSeconds) {}
    std::int64_t now() const override { return now_; }
    LocalTime toLocal(std::int64_t epochSeconds) const override;
    std::int64_t fromLocal(const LocalTime& local) const override;

    void set(std::int64_t epochSeconds) { now_ = epochSeconds; }
    void setLocal(const LocalTime& local) { now_ = fromLocal(local); }
    void advance(std::int64_t seconds) { now_ += seconds; }

private:
    std::int64_t now_;
};

}  // namespace engine
