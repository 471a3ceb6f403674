// What the game may ask of the platform about itself: language, version, data folder, network,
// opening an address, quitting.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/backend.hpp"

namespace qlx::engine {

struct CalendarDate {
  int year = 2000;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
};

// Today's date in the local time zone.
CalendarDate LocalDateToday();

// What the program knows about itself, and what the command line or a test overrides; anything
// not overridden comes from the back end.
struct ApplicationInfo {
  std::string version = "0.0.0";
  std::optional<SystemLanguage> systemLanguage;
  std::optional<std::filesystem::path> persistentDataPath;
  std::function<bool()> networkReachable;  // empty: ask the back end
  std::function<CalendarDate()> today = &LocalDateToday;
};

class Application {
 public:
  Application(ApplicationInfo info, Backend& backend);

  SystemLanguage systemLanguage() const { return language_; }
  const std::string& version() const { return info_.version; }
  const std::filesystem::path& persistentDataPath() const { return data_path_; }
  // Asked each time, since the network can come and go while the game runs.
  bool networkReachable() const {
    return info_.networkReachable ? info_.networkReachable() : backend_->NetworkReachable();
  }
  CalendarDate today() const { return info_.today ? info_.today() : LocalDateToday(); }

  // Hands the address to the platform and keeps it for the automation dump; true when the
  // platform took it.
  bool OpenURL(const std::string& url);
  std::vector<std::string> TakeOpened();

  void Quit() { quit_requested_ = true; }
  bool quitRequested() const { return quit_requested_; }

 private:
  ApplicationInfo info_;
  Backend* backend_;
  SystemLanguage language_;
  std::filesystem::path data_path_;
  std::vector<std::string> opened_;
  bool quit_requested_ = false;
};

}  // namespace qlx::engine
