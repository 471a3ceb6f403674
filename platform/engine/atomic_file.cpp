// The one atomic file writer: preferences, the saved question table and qlx-table fmt use it.
#include "platform/engine/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace qlx::engine {

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  return temp;
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target, mode_t mode)
    : target_(std::move(target)), temp_(TemporaryPathFor(target_)) {
  if (target_.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(target_.parent_path(), ec);
    if (ec) {
      error_ = "cannot create the folder " + target_.parent_path().string() + ": " + ec.message();
      return;
    }
  }
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd_ < 0) Fail("cannot create " + temp_.string(), errno);
}

AtomicFileWriter::~AtomicFileWriter() {
  CloseDescriptor();
  if (!committed_) ::unlink(temp_.c_str());
}

void AtomicFileWriter::Fail(const std::string& what, int error_number) {
  // Taken at once: cleaning up afterwards may change errno.
  if (error_.empty()) error_ = what + ": " + std::strerror(error_number);
}

void AtomicFileWriter::CloseDescriptor() {
  if (fd_ < 0) return;
  if (::close(fd_) != 0) Fail("cannot close " + temp_.string(), errno);
  fd_ = -1;
}

bool AtomicFileWriter::Append(std::string_view bytes) {
  while (ok() && !bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write " + temp_.string(), errno);
    } else {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  return ok();
}

bool AtomicFileWriter::Commit() {
  if (!ok() || committed_) return ok();
  if (::fsync(fd_) != 0) Fail("cannot flush " + temp_.string() + " to the disk", errno);
  CloseDescriptor();
  if (!ok()) return false;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail("cannot replace " + target_.string(), errno);
    return false;
  }
  committed_ = true;
  // The rename lives in the folder: flush it too, or a crash may bring the old file back.
  const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                mode_t mode) {
  AtomicFileWriter writer(path, mode);
  writer.Append(bytes);
  writer.Commit();
  return writer.error();
}

}  // namespace qlx::engine
