// The table server's settings as qlx-table publish reads them from the game's settings files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/settings_bounds.hpp"
#include "platform/ftp/ftp_client.hpp"

namespace qlx::tools {

struct ServerSettings {
  std::string host;  // "name" or "name:port"; empty: no server configured
  std::string user;
  std::string password;
  ftp::TransferLimits limits;
};

// The bounds the game's settings keep before toml++ reads them (app/settings_bounds.hpp).
using app::kMaxKeyParts;
using app::kMaxSettingsBytes;

// Whether `text` keeps within those bounds; when it does not, `problem` says how, and `line` where
// (0 for the size).
bool WithinSettingsBounds(std::string_view text, std::string& problem, int& line);

// Reads one settings text named `name` over `settings`: the keys it has replace the ones before.
// A text out of bounds, one that is not TOML, a key of the wrong kind, a host that is not a host,
// and a user or password that holds a control character (a CR or LF would reach the server as a
// command of its own) are errors: false, with `error` naming the file, the line and the key, and
// never a password. Other tables and keys are the game's, and left alone.
bool ApplyServerSettings(ServerSettings& settings, const std::string& name, std::string_view text,
                         std::string& error);

// The same for a file; a file larger than kMaxSettingsBytes is refused before it is read.
bool ApplyServerSettingsFile(ServerSettings& settings, const std::string& file, std::string& error);

}  // namespace qlx::tools
