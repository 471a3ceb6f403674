// Where the question table is downloaded from.
#pragma once

#include <string>

#include "platform/ftp/ftp_client.hpp"

namespace qlx {

// Where the question table is downloaded from. An empty host means no server is configured.
struct TableServer {
  std::string host;  // "name" or "name:port"
  std::string user;
  std::string password;
  ftp::TransferLimits limits;
};

}  // namespace qlx
