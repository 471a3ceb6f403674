// The game's settings: the table server, the leaderboard, the share addresses.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "quiz/table_server.hpp"
#include "services/share.hpp"

namespace qlx::app {

struct GameSettings {
  TableServer tableServer;
  std::string leaderboardId;
  std::string playerName;
  ShareSettings share;
};

// Reads the settings files in order, each overriding the one before: a file that is missing is
// skipped; a malformed one is reported (file, line, key) and ignored as a whole; a key with a
// bad value is reported and keeps the value it had. `errors` receives the reports.
GameSettings LoadSettings(const std::vector<std::filesystem::path>& files,
                          std::vector<std::string>& errors);

// One settings file over `settings`, as LoadSettings reads each; a missing file changes nothing.
void ApplySettingsFile(GameSettings& settings, const std::filesystem::path& file,
                       std::vector<std::string>& errors);
// One settings text over `settings`, as one file of LoadSettings; `name` names it in errors.
void ApplySettingsText(GameSettings& settings, const std::string& name, const std::string& text,
                       std::vector<std::string>& errors);

// QLX_FTP_PASSWORD, when set, overrides the table server's password; one that holds a control
// character is refused (in `errors`, never printed).
void ApplyEnvironment(GameSettings& settings, std::vector<std::string>& errors);

}  // namespace qlx::app
