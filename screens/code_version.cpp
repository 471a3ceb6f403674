// The build date of a code version.
#include "screens/code_version.hpp"

#include <chrono>
#include <cstdio>

namespace qlx {

std::string FormatBuildDate(const CodeVersion& version) {
  using namespace std::chrono;
  const sys_days start = year{2000} / January / 1;
  const sys_seconds moment = start + days{version.build} + seconds{2LL * version.revision};
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss time{moment - day};
  char text[40];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d",
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(date.year()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
  return text;
}

}  // namespace qlx
