// The code version stamped at build time and the build date it stands for.
#pragma once

#include <cstdint>
#include <string>

namespace qlx {

// The four-part code version stamped at build time: build is the number of days from
// 1 January 2000 to the day of the build, revision the seconds since that midnight halved.
struct CodeVersion {
  std::int32_t major = 1;
  std::int32_t minor = 0;
  std::int32_t build = 0;
  std::int32_t revision = 0;
};

// The build date the version stands for, as month/day/year with a 24-hour clock
// ("06/29/2020 17:00:10"): 1 January 2000 plus build days plus twice revision seconds.
std::string FormatBuildDate(const CodeVersion& version);

}  // namespace qlx
