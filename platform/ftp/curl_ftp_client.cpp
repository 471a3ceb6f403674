// One FTP download on libcurl, with the time limits and the failure text the game needs.
#include "platform/ftp/curl_ftp_client.hpp"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <mutex>
#include <string>

namespace qlx::ftp {

namespace {

struct Transfer {
  const DataSink* sink;
  std::exception_ptr error;  // thrown by the sink; rethrown once curl has returned
};

size_t Receive(char* data, size_t size, size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  try {
    (*transfer->sink)(std::string_view(data, size * count));
  } catch (...) {
    transfer->error = std::current_exception();
    return 0;  // makes curl stop with a write error
  }
  return size * count;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

void CurlClient::Send(const Request& request, const DataSink& sink) {
  GlobalInit();
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw TransferError("FTP: cannot start a transfer (curl_easy_init failed)");
  CURL* h = curl.get();
  char detail[CURL_ERROR_SIZE] = {};
  Transfer transfer{&sink, nullptr};

  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");  // an address can never switch protocol
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
  // Never CURLOPT_VERBOSE: it would print the PASS line.
  if (request.passive) {
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 1L);  // EPSV, then PASV
  } else {
    curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
  }
  curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, request.binary ? 0L : 1L);
  curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, request.keepAlive ? 1L : 0L);
  if (!request.userName.empty() && !request.password.empty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, request.userName.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, request.password.c_str());
  }
  if (request.command != "RETR") {
    throw TransferError("FTP: only RETR is supported, not " + request.command);
  }
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, request.limits.connectTimeout);
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, request.limits.stallTimeout);
  // Less than one byte a second over the stall time is a stalled transfer.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, request.limits.stallTimeout);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, request.limits.totalTimeout);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Receive);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);

  const CURLcode code = curl_easy_perform(h);
  if (transfer.error) std::rethrow_exception(transfer.error);
  if (code != CURLE_OK) {
    long response = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response);
    std::string message = "FTP download of " + request.url + " failed: curl error " +
                          std::to_string(static_cast<int>(code)) + " (" + curl_easy_strerror(code) +
                          ")";
    if (detail[0] != '\0') message += ": " + std::string(detail);
    if (response != 0) message += " [last server reply " + std::to_string(response) + "]";
    throw TransferError(message);
  }
}

}  // namespace qlx::ftp
