// The bounded draw of the shared random source.
#include "platform/engine/random.hpp"

namespace qlx::engine {

int Random::Range(int from, int to) {
  if (to <= from) return from;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(to) - from);
  // Rejection sampling: drop the top values that would make some results more likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t draw = generator_();
  while (draw >= limit)
    draw = generator_();
  return static_cast<int>(from + static_cast<std::int64_t>(draw % span));
}

}  // namespace qlx::engine
