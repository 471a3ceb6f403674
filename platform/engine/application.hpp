#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qlx::engine {

enum class SystemLanguage { English, Turkish, Other };

struct CalendarDate {
  int year = 2000;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
};

// Today's date in the local time zone.
CalendarDate LocalDateToday();

// What the game may ask of the platform about itself. The back end fills it in at start; tests
// and command-line options override any of it.
struct ApplicationInfo {
  SystemLanguage systemLanguage = SystemLanguage::English;
  std::string version = "0.0.0";
  std::filesystem::path persistentDataPath;
  // Asked each time, since the network can come and go while the game runs.
  std::function<bool()> networkReachable = [] { return false; };
  std::function<CalendarDate()> today = &LocalDateToday;
};

class Backend;

class Application {
 public:
  Application(ApplicationInfo info, Backend& backend)
      : info_(std::move(info)), backend_(&backend) {}

  SystemLanguage systemLanguage() const { return info_.systemLanguage; }
  const std::string& version() const { return info_.version; }
  const std::filesystem::path& persistentDataPath() const { return info_.persistentDataPath; }
  bool networkReachable() const { return info_.networkReachable && info_.networkReachable(); }
  CalendarDate today() const { return info_.today ? info_.today() : LocalDateToday(); }

  // Hands the address to the platform and keeps it for the automation dump.
  void OpenURL(const std::string& url);
  std::vector<std::string> TakeOpened();

  void Quit() { quit_requested_ = true; }
  bool quitRequested() const { return quit_requested_; }

 private:
  ApplicationInfo info_;
  Backend* backend_;
  std::vector<std::string> opened_;
  bool quit_requested_ = false;
};

}  // namespace qlx::engine
