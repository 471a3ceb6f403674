// Fuzz target: the preference store loading whatever prefs.json holds.

// It never stops the game, and what it kept reads back the same once saved.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_check.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/preferences.hpp"

namespace fs = std::filesystem;

namespace {

// The fuzzer's own folder, gone when the run ends. In memory when the system has a folder there:
// the store flushes every save to the disk.
struct Scratch {
  fs::path folder =
      (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
      ("qlx-fuzz-preferences-" + std::to_string(::getpid()));
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using qlx::fuzz::Require;
  static const Scratch scratch;
  const fs::path& folder = scratch.folder;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / "prefs.json";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  qlx::engine::Log log;
  log.SetStderr(false);
  qlx::engine::Preferences prefs(file, log);
  prefs.SetString("TableState", "Updated");
  const qlx::engine::Preferences again(file, log);
  Require(again.values() == prefs.values(), "saved preferences read back the same");
  return 0;
}
