// Transfers on a worker thread, their results handed to the main thread's Send.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/ftp/ftp_client.hpp"

namespace qlx::ftp {

// Runs a transfer of the wrapped client on a thread of its own (Start) and keeps what it got;
// Send with the same request then hands that over as if it ran there and then. A Send of any
// other request runs on the caller's thread, as the wrapped client would.
class BackgroundClient final : public Client, public BackgroundTransfer {
 public:
  explicit BackgroundClient(Client& inner) : inner_(inner) {}
  ~BackgroundClient() override;  // cancels a transfer under way and waits for its thread
  BackgroundClient(const BackgroundClient&) = delete;
  BackgroundClient& operator=(const BackgroundClient&) = delete;

  void Start(const Request& request) override;
  bool Finished() const override { return !running_; }
  Progress progress() const override;
  void Cancel() override { cancelled_ = true; }

  TransferResult Send(const Request& request, const DataSink& sink) override;

 private:
  static bool Same(const Request& a, const Request& b);
  void Join();

  Client& inner_;
  std::thread worker_;
  std::optional<Request> started_;  // the request the worker ran (or runs)
  std::atomic<bool> running_ = false;
  std::atomic<bool> cancelled_ = false;
  std::atomic<std::uint64_t> done_ = 0;
  std::atomic<std::uint64_t> total_ = 0;  // 0: not stated (yet)
  // Written by the worker before running_ drops; read after joining it.
  std::string bytes_;
  TransferResult result_;
  std::exception_ptr error_;
};

}  // namespace qlx::ftp
