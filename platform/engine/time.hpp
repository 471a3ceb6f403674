// Engine time: whole microseconds.
#pragma once

#include <cmath>
#include <cstdint>

namespace qlx::engine {

// Engine time is an integer count of microseconds, so that waits are exact: a one-second wait
// has not resumed at 999'999 µs and has at 1'000'000 µs.
using Micros = std::int64_t;

inline constexpr Micros kMicrosPerSecond = 1'000'000;

inline Micros SecondsToMicros(double seconds) {
  return static_cast<Micros>(std::llround(seconds * static_cast<double>(kMicrosPerSecond)));
}

inline double MicrosToSeconds(Micros micros) {
  return static_cast<double>(micros) / static_cast<double>(kMicrosPerSecond);
}

}  // namespace qlx::engine
