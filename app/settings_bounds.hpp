// The bounds a settings text must keep before toml++ reads it, for the game and qlx-table alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qlx::app {

// toml++ reads keys and nested values recursively and overflows the stack on a key or table
// header of some thousands of parts, so a text is measured before it is parsed: at most this
// many bytes, and no key deeper than this many parts (a key counts the parts of its table header
// and of the inline tables and arrays around it).
inline constexpr std::size_t kMaxSettingsBytes = 64 * 1024;
inline constexpr int kMaxKeyParts = 64;

// How a text breaks the bounds; each reader words it in its own messages.
struct SettingsBreach {
  enum class Kind { TooLarge, KeyTooDeep } kind;
  int line = 0;  // of the key that grows too deep; 0 for the size
};

// Nothing when `text` keeps within the bounds.
std::optional<SettingsBreach> FindSettingsBreach(std::string_view text);

}  // namespace qlx::app
