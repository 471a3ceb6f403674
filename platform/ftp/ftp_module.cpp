// The entry of the FTP module: the program loads it when its first transfer starts.
#include "platform/ftp/curl_ftp_client.hpp"

extern "C" qlx::ftp::Client* qlx_open_ftp_client() {
  return new qlx::ftp::CurlClient();
}
