// Reading and replacing qlx-table's files, and writing its standard output, checked at each step.
#include "tools/table_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/engine/atomic_file.hpp"
#include "platform/engine/text_file.hpp"
#include "quiz/table_parser.hpp"

namespace qlx::tools {

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string Reason(int error_number) {
  std::string text = std::strerror(error_number);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

std::optional<TableFile> ReadTableFile(const std::string& file, std::size_t maxBytes,
                                       std::string& error) {
  const Descriptor in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat info {};
  if (in.fd < 0 || ::fstat(in.fd, &info) != 0) {
    error = file + ": error: cannot read " + file + ": " + Reason(errno);
    return std::nullopt;
  }
  if (S_ISDIR(info.st_mode)) {
    error = file + ": error: is a directory";
    return std::nullopt;
  }
  const auto too_large = [&](std::size_t bytes) {
    error = file + ": error: " + TableTooLarge(bytes, maxBytes).problem();
    return std::nullopt;
  };
  if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    return too_large(static_cast<std::size_t>(info.st_size));
  }
  // Read to the end rather than trust the size: a pipe has none, and a file may grow.
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = file + ": error: cannot read " + file + ": " + Reason(errno);
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > maxBytes) return too_large(bytes.size());
  }
  engine::TextError not_text;
  std::optional<std::string> text = engine::DecodeText(bytes, not_text);
  if (!text) {
    error = file + ":" + std::to_string(not_text.line) + ":" + std::to_string(not_text.column) +
            ": error: " + not_text.Describe();
    return std::nullopt;
  }
  return TableFile{std::move(bytes), std::move(*text)};
}

std::string ReplaceTableFile(const std::string& file, std::string_view content) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A link's target is the table: replacing the link would leave the target as it was.
  const fs::path target = fs::canonical(file, ec);
  if (ec) return file + ": error: cannot find " + file + ": " + Reason(ec.value());
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    return file + ": error: cannot read " + file + ": " + Reason(errno);
  }
  if (!S_ISREG(info.st_mode)) return file + ": error: is not a regular file";
  if (::access(target.c_str(), W_OK) != 0) {
    return file + ": error: cannot write " + file + ": " + Reason(errno);
  }
  // Root may write anything; a file without any write permission still says "leave me".
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return file + ": error: " + file + " is read-only";
  }
  const mode_t mode = info.st_mode & 07777;
  engine::AtomicFileWriter writer(target, mode);
  writer.Append(content);
  writer.Commit();
  if (!writer.ok()) return file + ": error: " + writer.error();
  // The new file was created less the umask: give it the old mode back. The old owner too, when
  // root rewrites another user's table; anyone else cannot give a file away.
  if (::chmod(target.c_str(), mode) != 0) {
    return file + ": error: cannot give " + file + " its mode back: " + Reason(errno);
  }
  if (::geteuid() == 0 && ::chown(target.c_str(), info.st_uid, info.st_gid) != 0) {
    return file + ": error: cannot give " + file + " its owner back: " + Reason(errno);
  }
  return {};
}

std::string WriteStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return "qlx-table: error: cannot write to standard output: " + Reason(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace qlx::tools
