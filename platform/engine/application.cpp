// Application information and the calls that leave the game (addresses, quitting).
#include "platform/engine/application.hpp"

#include <ctime>

namespace qlx::engine {

CalendarDate LocalDateToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

Application::Application(ApplicationInfo info, Backend& backend)
    : info_(std::move(info)),
      backend_(&backend),
      // Asked once: neither changes while the game runs.
      language_(info_.systemLanguage ? *info_.systemLanguage : backend.Language()),
      data_path_(info_.persistentDataPath ? *info_.persistentDataPath : backend.DataFolder()) {}

bool Application::OpenURL(const std::string& url) {
  opened_.push_back(url);
  return backend_->OpenURL(url);
}

std::vector<std::string> Application::TakeOpened() {
  std::vector<std::string> taken;
  taken.swap(opened_);
  return taken;
}

}  // namespace qlx::engine
