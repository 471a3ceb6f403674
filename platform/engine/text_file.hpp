// Reading text files: bytes from the disk, UTF-8 decoding.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qlx::engine {

// Bytes read as UTF-8 text: a leading byte-order mark is dropped, and every invalid byte
// sequence becomes U+FFFD, so that what comes out is always valid UTF-8.
std::string DecodeUtf8(std::string_view bytes);

// The whole file as bytes; nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

}  // namespace qlx::engine
