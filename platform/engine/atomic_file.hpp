// Replacing a file so that a crash at any moment leaves either the old file or the new one.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace qlx::engine {

// The temporary name a file is written under before it replaces `path`.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

// Writes a file under a temporary name beside it, then, on Commit, flushes it to the disk,
// renames it over the target and flushes the folder, so that the rename itself survives a
// crash. Until Commit the target is untouched; a writer dropped without Commit removes its
// temporary file. The first error is kept (later steps do not run and cannot overwrite it);
// the descriptor is always closed.
class AtomicFileWriter {
 public:
  // Creates the folder when needed and the temporary file with `mode` (less the umask).
  explicit AtomicFileWriter(std::filesystem::path target, mode_t mode = 0644);
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter();

  bool Append(std::string_view bytes);
  bool Commit();

  bool ok() const { return error_.empty(); }
  // What failed first, with the file it failed on; empty while all is well.
  const std::string& error() const { return error_; }

 private:
  void Fail(const std::string& what, int error_number);
  void CloseDescriptor();

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool committed_ = false;
  std::string error_;
};

// The whole file in one go; an error message, empty on success.
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                mode_t mode = 0644);

}  // namespace qlx::engine
