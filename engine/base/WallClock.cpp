/*
 * Converts between epoch seconds and broken-down time, through the machine's zone for the system
 * clock and through UTC for the manual one. Both share the same field mapping.
 */
#include "engine/base/WallClock.h"

#include <ctime>

namespace engine {

namespace {

LocalTime fromTm(const std::tm& t) {
    // Only the year is shifted, as tm counts from 1900: 126 becomes 2026. Month and day of year
    // are zero-based on both sides.
    return {t.tm_year + 1900, t.tm_mon, t.tm_mday, t.tm_yday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::tm toTm(const LocalTime& l) {
    // The day of year is not carried over, since mktime and timegm ignore it on input.
    std::tm t{};
    t.tm_year = l.year - 1900;
    t.tm_mon = l.month;
    t.tm_mday = l.dayOfMonth;
    t.tm_hour = l.hour;
    t.tm_min = l.minute;
    t.tm_sec = l.second;
    // A negative flag makes mktime work out whether daylight saving applies on that date.
    t.tm_isdst = -1;
    return t;
}

}  // namespace

std::int64_t SystemClock::now() const { return static_cast<std::int64_t>(std::time(nullptr)); }

LocalTime SystemClock::toLocal(std::int64_t epochSeconds) const {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm out{};
    localtime_r(&t, &out);
    return fromTm(out);
}

std::int64_t SystemClock::fromLocal(const LocalTime& local) const {
    std::tm t = toTm(local);
    return static_cast<std::int64_t>(std::mktime(&t));
}

LocalTime ManualClock::toLocal(std::int64_t epochSeconds) const {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm out{};
    gmtime_r(&t, &out);
    return fromTm(out);
}

std::int64_t ManualClock::fromLocal(const LocalTime& local) const {
    std::tm t = toTm(local);
    t.tm_isdst = 0;
    return static_cast<std::int64_t>(timegm(&t));
}

}  // namespace engine
