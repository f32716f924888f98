#pragma once

#include <charconv>

#include "engine/base/Time.h"

namespace engine {

// Game code states durations as decimal literals that pass through float ("0.3f" is
// 0.300000012 s). Reading the float back as the shortest decimal that names it recovers the
// intended 0.3 s, so a 0.3 s action started on frame 10 ends on frame 28, not 29.
inline Nanos durationToNanos(float seconds) {
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, seconds);
    double exact = seconds;
    std::from_chars(text, written.ptr, exact);
    return secondsToNanos(exact);
}

}  // namespace engine
