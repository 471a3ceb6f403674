// Fuzz target: a settings file read by qlx-table publish's reader and by the game's.

// The game's reader sees only what stays within the bounds publish's reader keeps: toml++
// overflows the stack on keys of thousands of parts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.hpp"
#include "fuzz/fuzz_check.hpp"
#include "platform/ftp/ftp_client.hpp"
#include "tools/server_settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using qlx::fuzz::Require;
  const std::string text(reinterpret_cast<const char*>(data), size);

  qlx::tools::ServerSettings server;
  std::string error;
  if (qlx::tools::ApplyServerSettings(server, "fuzz.toml", text, error)) {
    Require(!qlx::ftp::HasControlCharacter(server.user), "no control character in the user");
    Require(!qlx::ftp::HasControlCharacter(server.password),
            "no control character in the password");
    Require(server.host.find('/') == std::string::npos, "no path in the host");
  } else {
    Require(error.starts_with("fuzz.toml"), "an error names the file");
  }

  std::string problem;
  int line = 0;
  if (!qlx::tools::WithinSettingsBounds(text, problem, line)) return 0;
  qlx::app::GameSettings game;
  std::vector<std::string> errors;
  qlx::app::ApplySettingsText(game, "fuzz.toml", text, errors);
  return 0;
}
