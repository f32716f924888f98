#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Game time is counted in integer nanoseconds so that timings never drift.
using Nanos = std::int64_t;

// One frame: 1/60 s rounded up, so k frames always cover k/60 s.
inline constexpr Nanos kFrameNanos = 16'666'667;
inline constexpr Nanos kNanosPerSecond = 1'000'000'000;

inline Nanos secondsToNanos(double seconds) { return static_cast<Nanos>(std::llround(seconds * 1e9)); }
inline double nanosToSeconds(Nanos nanos) { return static_cast<double>(nanos) / 1e9; }

}  // namespace engine
