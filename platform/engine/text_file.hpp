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

// Writes the bytes to a temporary file beside `path`, flushes it to the disk and renames it
// over `path`, so that a crash at any moment leaves either the old file or the new one.
// Returns an error message, empty on success.
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The temporary name that WriteFileAtomically uses for `path`.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

}  // namespace qlx::engine
