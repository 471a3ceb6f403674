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

// The table's address on the server, and the request that downloads it (passive, binary, with
// the credentials only when both are set): the scene start's, and a background one made ahead
// of it, are the same request.
std::string TableAddress(const TableServer& server);
ftp::Request TableDownloadRequest(const std::string& ftpUrl, const std::string& userName,
                                  const std::string& password, const ftp::TransferLimits& limits);
ftp::Request TableDownloadRequest(const TableServer& server);

}  // namespace qlx
