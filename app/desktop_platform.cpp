#include "app/desktop_platform.hpp"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace qlx::app {

std::filesystem::path DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (xdg != nullptr && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / "QLX" / "lumo-quiz";
}

bool NetworkInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (const ifaddrs* entry = list; entry != nullptr && !up; entry = entry->ifa_next) {
    const unsigned flags = entry->ifa_flags;
    up = entry->ifa_addr != nullptr && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
         !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up;
}

engine::SystemLanguage SystemLanguageFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    const std::string locale = value;
    if (locale.rfind("tr", 0) == 0) return engine::SystemLanguage::Turkish;
    if (locale.rfind("en", 0) == 0) return engine::SystemLanguage::English;
    return engine::SystemLanguage::Other;  // C, POSIX and every other language
  }
  return engine::SystemLanguage::English;
}

std::filesystem::path ResourceRootBesideProgram() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "data";
  return program.parent_path().parent_path() / "data";
}

}  // namespace qlx::app
