// The FTP client as the game uses it: one file, passive, binary, with time limits.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qlx::ftp {

// Time limits of one transfer, in seconds. Without them a silent server holds the caller forever.
struct TransferLimits {
  long connectTimeout = 15;  // to open the connection
  long stallTimeout = 20;    // a server that does not answer, or a transfer that delivers nothing
  long totalTimeout = 300;   // the whole transfer
};

// One file over FTP.
struct Request {
  std::string url;  // ftp://host[:port]/path
  std::string userName;
  std::string password;  // sent only together with a user name
  bool passive = true;
  bool binary = true;
  bool keepAlive = true;
  std::string command = "RETR";
  TransferLimits limits;
};

// A transfer that failed. The description is the client's full one; it never holds the
// password.
class TransferError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Receives the file's bytes as they arrive, in pieces of any size.
using DataSink = std::function<void(std::string_view piece)>;

// The FTP client of the platform. Sends the request, waits for the response and hands the data
// to `sink` until the transfer ends; a failure at any point throws TransferError.
class Client {
 public:
  virtual ~Client() = default;
  virtual void Send(const Request& request, const DataSink& sink) = 0;
};

}  // namespace qlx::ftp
