// The one shared random source.
#pragma once

#include <cstdint>
#include <random>

namespace qlx::engine {

// The one shared random source. The bounded draw is our own (not a standard distribution), so
// that a seed gives the same game with every standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0) : generator_(seed) {}
  void Seed(std::uint64_t seed) { generator_.seed(seed); }

  // An integer from `from` up to but not including `to`, uniform; `from` when the range is empty.
  int Range(int from, int to);

 private:
  std::mt19937_64 generator_;
};

}  // namespace qlx::engine
