// The FTP client as the game and its tools use it: one file down or up, with limits.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qlx::ftp {

// Limits of one transfer. Without them a silent server holds the caller forever and a huge file
// fills the memory.
struct TransferLimits {
  long connectTimeout = 15;  // seconds to open the connection
  long stallTimeout = 20;    // seconds a server may not answer, or a transfer deliver nothing
  long totalTimeout = 300;   // seconds for the whole transfer
  // The largest file a download takes, in bytes: the 4 MiB a question table may have (the table
  // parser shows that 500 records of the longest texts take less than a quarter of it).
  std::uint64_t maxFileBytes = 4 * 1024 * 1024;
};

// One file over FTP.
struct Request {
  std::string url;  // ftp://host[:port]/path
  std::string userName;
  std::string password;  // sent only together with a user name
  bool passive = true;
  bool binary = true;
  bool keepAlive = true;
  // "RETR" downloads the file at `url` and hands its bytes to the sink. "STOR" uploads `content`
  // under a temporary name beside `url` (its name with ".tmp" added) and renames it over `url`
  // once it is complete, so that a reader of `url` never sees a half-written file.
  std::string command = "RETR";
  std::string content;  // STOR: the file's bytes
  TransferLimits limits;
};

// What a finished transfer knows about the file's length.
struct TransferResult {
  std::uint64_t bytes = 0;  // that went over
  // The size the server stated for the file (its SIZE reply, or the "(N bytes)" of its 150
  // reply; for an upload, its SIZE of the renamed file); none when it stated none.
  std::optional<std::uint64_t> statedBytes;
};

// A transfer that failed. The description is the client's full one; it never holds the
// password.
class TransferError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Receives the file's bytes as they arrive, in pieces of any size.
using DataSink = std::function<void(std::string_view piece)>;

// The FTP client of the platform. Sends the request, waits for the response and, for RETR, hands
// the data to `sink` until the transfer ends. A failure at any point throws TransferError: among
// them a user name or password holding a control character (it would reach the server as a
// command of its own), a download of another length than the size the server stated, and one
// larger than limits.maxFileBytes.
class Client {
 public:
  virtual ~Client() = default;
  virtual TransferResult Send(const Request& request, const DataSink& sink) = 0;
};

}  // namespace qlx::ftp
