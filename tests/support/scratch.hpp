// A folder of the test's own under the system's temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace qlx::testing {

// A path for the running test alone (its kind, the process and the test's name), with nothing
// there yet: whatever an earlier run left is removed. Test programs run in parallel under ctest,
// so the process id keeps two of them apart.
inline std::filesystem::path ScratchPath(std::string_view kind) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("qlx-" + std::string(kind) + "-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(path);
  return path;
}

}  // namespace qlx::testing
