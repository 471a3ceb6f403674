// The names of the keys, as scripts write them.
#include "platform/engine/input.hpp"

#include <utility>

namespace qlx::engine {

std::optional<KeyCode> KeyByName(std::string_view name) {
  static constexpr std::pair<std::string_view, KeyCode> kNames[] = {
      {"back", KeyCode::Escape}, {"return", KeyCode::Return}, {"space", KeyCode::Space},
      {"tab", KeyCode::Tab},     {"up", KeyCode::Up},         {"down", KeyCode::Down},
      {"left", KeyCode::Left},   {"right", KeyCode::Right},   {"1", KeyCode::Digit1},
      {"2", KeyCode::Digit2},    {"3", KeyCode::Digit3},      {"4", KeyCode::Digit4},
      {"a", KeyCode::A},         {"b", KeyCode::B},           {"c", KeyCode::C},
      {"d", KeyCode::D},         {"f11", KeyCode::F11}};
  for (const auto& [key_name, key] : kNames) {
    if (key_name == name) return key;
  }
  return std::nullopt;
}

}  // namespace qlx::engine
