// qlx-table's files and streams: a table file read, replaced in place, and standard output.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qlx::tools {

// A table file as it was read.
struct TableFile {
  std::string bytes;  // as they are on the disk
  std::string text;   // decoded strictly
};

// The table file `file`; nothing when it cannot be had, with `error` set to the line to print
// ("FILE: error: …", or "FILE:LINE:COLUMN: error: …" for bytes that are not text). A file over
// `maxBytes` is refused before it is read.
std::optional<TableFile> ReadTableFile(const std::string& file, std::size_t maxBytes,
                                       std::string& error);

// Replaces the content of `file` atomically. A symbolic link stays one: its target is replaced.
// The file keeps its mode (and, for root, its owner). A file that the user may not write, or
// that is read-only, is refused and left as it was. Returns the line to print, empty on success.
std::string ReplaceTableFile(const std::string& file, std::string_view content);

// Writes all of `bytes` to standard output. Returns the line to print when it cannot (a full
// disk, a closed stream), empty on success.
std::string WriteStandardOutput(std::string_view bytes);

// The system's text for an errno value, in lower case: "permission denied".
std::string Reason(int error_number);

}  // namespace qlx::tools
