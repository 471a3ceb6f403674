// The one counter of changes to what the scene draws.
#include "platform/engine/drawn.hpp"

namespace qlx::engine {

namespace {
std::uint64_t g_draw_version = 1;
}

std::uint64_t DrawVersion() {
  return g_draw_version;
}

void MarkDrawChanged() {
  ++g_draw_version;
}

}  // namespace qlx::engine
