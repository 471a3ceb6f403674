// The debug log and its secret masking.
#include "platform/engine/log.hpp"

#include <iostream>
#include <system_error>

namespace qlx::engine {

const char* LevelName(LogLevel level) {
  return level == LogLevel::Info ? "info" : "error";
}

void Log::AddSecret(std::string secret) {
  if (!secret.empty()) secrets_.push_back(std::move(secret));
}

std::string Log::Mask(std::string_view message) const {
  std::string line(message);
  for (const std::string& secret : secrets_) {
    for (std::size_t at = line.find(secret); at != std::string::npos;
         at = line.find(secret, at + 6)) {
      line.replace(at, secret.size(), "******");
    }
  }
  return line;
}

void Log::Write(LogLevel level, std::string_view message) {
  const std::string line = Mask(message);
  if (to_stderr_) std::cerr << '[' << LevelName(level) << "] " << line << std::endl;
  if (file_.is_open()) file_ << '[' << LevelName(level) << "] " << line << std::endl;
  for (const Sink& sink : sinks_)
    sink(level, line);
}

void Log::OpenFile(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  file_.open(path, std::ios::app);
  if (!file_.is_open()) Error("cannot open the log file " + path.string());
}

}  // namespace qlx::engine
