// Reading text files and decoding UTF-8.
#include "platform/engine/text_file.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

namespace qlx::engine {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Reads the sequence that starts at `at`. Returns its length when it is a valid character, or
// 0 with `consumed` set to the maximal invalid subpart (the bytes that one U+FFFD replaces, as
// Unicode recommends): a lead byte and the continuation bytes that were still possible for it.
// Overlong forms, surrogates and code points above U+10FFFF are invalid.
std::size_t ValidSequenceLength(std::string_view s, std::size_t at, std::size_t& consumed) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[at + k]); };
  const unsigned char lead = byte(0);
  consumed = 1;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= s.size()) return 0;
    const unsigned char b = byte(k);
    const bool fits = k == 1 ? (b >= low && b <= high) : IsContinuation(b);
    if (!fits) return 0;
    consumed = k + 1;
  }
  return length;
}

}  // namespace

std::string DecodeUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t consumed = 0;
    const std::size_t length = ValidSequenceLength(bytes, at, consumed);
    if (length == 0) {
      text += kReplacement;
      at += consumed;
      continue;
    }
    text.append(bytes.substr(at, length));
    at += length;
  }
  return text;
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return content.str();
}

}  // namespace qlx::engine
