// The background transfer.
#include "platform/ftp/background_client.hpp"

namespace qlx::ftp {

BackgroundClient::~BackgroundClient() {
  cancelled_ = true;
  Join();
}

void BackgroundClient::Join() {
  if (worker_.joinable()) worker_.join();
}

bool BackgroundClient::Same(const Request& a, const Request& b) {
  return a.url == b.url && a.command == b.command && a.userName == b.userName &&
         a.password == b.password && a.content == b.content;
}

void BackgroundClient::Start(const Request& request) {
  Join();  // one at a time: an earlier one has ended or is left to end
  started_ = request;
  bytes_.clear();
  result_ = {};
  error_ = nullptr;
  done_ = 0;
  total_ = 0;
  cancelled_ = false;
  running_ = true;
  Request copy = request;
  copy.progress = [this, outer = request.progress](std::uint64_t done,
                                                   std::optional<std::uint64_t> total) {
    done_ = done;
    total_ = total.value_or(0);
    if (cancelled_) return false;
    return !outer || outer(done, total);
  };
  worker_ = std::thread([this, copy = std::move(copy)] {
    try {
      result_ = inner_.Send(copy, [this](std::string_view piece) { bytes_.append(piece); });
    } catch (...) {
      error_ = std::current_exception();
    }
    running_ = false;
  });
}

Progress BackgroundClient::progress() const {
  Progress now{done_, std::nullopt};
  if (const std::uint64_t total = total_; total != 0) now.total = total;
  return now;
}

TransferResult BackgroundClient::Send(const Request& request, const DataSink& sink) {
  if (!started_ || !Same(*started_, request)) return inner_.Send(request, sink);
  Join();  // the result is taken once, on the caller's thread
  started_.reset();
  if (error_) std::rethrow_exception(error_);
  sink(bytes_);
  std::string().swap(bytes_);
  return result_;
}

}  // namespace qlx::ftp
