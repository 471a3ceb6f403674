// Reading the settings files with toml++.
#include "app/settings.hpp"

#include <toml++/toml.h>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/settings_bounds.hpp"
#include "platform/ftp/ftp_client.hpp"

namespace qlx::app {

namespace {

std::string Where(const std::string& file, const toml::source_region& at) {
  return file + ":" + std::to_string(at.begin.line);
}

class Reader {
 public:
  Reader(const std::string& file, const toml::table& root, std::vector<std::string>& errors)
      : file_(file), root_(root), errors_(errors) {}

  void Text(const char* table, const char* key, std::string& into) {
    const toml::node* node = Find(table, key);
    if (node == nullptr) return;
    if (const auto value = node->value<std::string>()) {
      into = *value;
    } else {
      Report(*node, table, key, "a text in quotes");
    }
  }
  void Seconds(const char* table, const char* key, long& into) {
    const toml::node* node = Find(table, key);
    if (node == nullptr) return;
    const std::optional<std::int64_t> value = node->value<std::int64_t>();
    if (value && *value >= 1 && *value <= 3600) {
      into = static_cast<long>(*value);
    } else {
      Report(*node, table, key, "a whole number of seconds from 1 to 3600");
    }
  }
  void Bytes(const char* table, const char* key, std::uint64_t& into) {
    const toml::node* node = Find(table, key);
    if (node == nullptr) return;
    const std::optional<std::int64_t> value = node->value<std::int64_t>();
    if (value && *value >= 1024 && *value <= 64 * 1024 * 1024) {
      into = static_cast<std::uint64_t>(*value);
    } else {
      Report(*node, table, key, "a whole number of bytes from 1024 to 67108864");
    }
  }
  void Report(const toml::node& node, const char* table, const char* key,
              const std::string& expected) {
    errors_.push_back(Where(file_, node.source()) + ": error: " + table + "." + key + " must be " +
                      expected + "; it keeps its earlier value");
  }
  // A section the game reads must be a table: `table_server = "x"` is a mistake to name.
  void ExpectTable(const char* table) {
    const toml::node* section = root_.get(table);
    if (section != nullptr && !section->is_table()) {
      errors_.push_back(Where(file_, section->source()) + ": error: " + table +
                        " must be a table ([" + table + "]); its keys keep their earlier values");
    }
  }
  // A text without control characters; the value itself is never printed (it may be a secret).
  void Credential(const char* table, const char* key, std::string& into) {
    std::string value = into;
    Text(table, key, value);
    if (ftp::HasControlCharacter(value)) {
      Report(*Find(table, key), table, key,
             "free of control characters (a line break would reach "
             "the server as a command)");
      return;
    }
    into = value;
  }
  const toml::node* Find(const char* table, const char* key) const {
    const toml::node* section = root_.get(table);
    if (section == nullptr || !section->is_table()) return nullptr;
    return section->as_table()->get(key);
  }

 private:
  const std::string& file_;
  const toml::table& root_;
  std::vector<std::string>& errors_;
};

}  // namespace

void ApplySettingsText(GameSettings& settings, const std::string& file, const std::string& text,
                       std::vector<std::string>& errors) {
  // Measured before toml++ sees it, which would overflow the stack on a key of thousands of
  // parts.
  if (const std::optional<SettingsBreach> breach = FindSettingsBreach(text)) {
    const std::string problem =
        breach->kind == SettingsBreach::Kind::TooLarge
            ? "the file is larger than " + std::to_string(kMaxSettingsBytes / 1024) + " KiB"
            : "a key or table header has more than " + std::to_string(kMaxKeyParts) + " parts";
    errors.push_back(file + ": error: " + problem +
                     "; the file is ignored and its settings keep their earlier values");
    return;
  }
  toml::table parsed;
  try {
    parsed = toml::parse(text, file);
  } catch (const toml::parse_error& e) {
    errors.push_back(Where(file, e.source()) + ":" + std::to_string(e.source().begin.column) +
                     ": error: " + std::string(e.description()) +
                     "; the file is ignored and its settings keep their defaults");
    return;
  }
  Reader read(file, parsed, errors);
  for (const char* section : {"table_server", "leaderboard", "share", "player"})
    read.ExpectTable(section);
  TableServer server = settings.tableServer;
  read.Text("table_server", "host", server.host);
  if (!ftp::IsHostWithPort(server.host)) {
    read.Report(*read.Find("table_server", "host"), "table_server", "host",
                "a host name or address with an optional :port");
    server.host = settings.tableServer.host;
  }
  read.Credential("table_server", "user", server.user);
  read.Credential("table_server", "password", server.password);
  read.Seconds("table_server", "connect_timeout_s", server.limits.connectTimeout);
  read.Seconds("table_server", "stall_timeout_s", server.limits.stallTimeout);
  read.Seconds("table_server", "total_timeout_s", server.limits.totalTimeout);
  read.Bytes("table_server", "max_table_bytes", server.limits.maxFileBytes);
  settings.tableServer = server;
  read.Text("leaderboard", "id", settings.leaderboardId);
  // The player's name was once [leaderboard] player_name; [player] name is its place now.
  read.Text("leaderboard", "player_name", settings.playerName);
  read.Text("player", "name", settings.playerName);
  ShareSettings& share = settings.share;
  read.Text("share", "twitter_address", share.twitterAddress);
  read.Text("share", "store_link", share.link);
  read.Text("share", "facebook_app_id", share.appId);
  read.Text("share", "facebook_picture", share.picture);
  read.Text("share", "facebook_address", share.facebookAddress);
  read.Text("share", "rate_link", share.rateLink);
  read.Text("share", "privacy_link", share.privacyLink);
  read.Text("share", "suggestion_form_tr", share.suggestionFormTR);
  read.Text("share", "suggestion_form_en", share.suggestionFormEN);
  read.Text("share", "other_games_link", share.otherGamesLink);
}

void ApplySettingsFile(GameSettings& settings, const std::filesystem::path& file,
                       std::vector<std::string>& errors) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) return;
  // Only a regular file is read: a folder says nothing, and a FIFO would hold the start.
  if (!std::filesystem::is_regular_file(status)) {
    errors.push_back(file.string() + ": error: not a regular file; its settings are ignored");
    return;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    errors.push_back(file.string() + ": error: cannot read the file; its settings are ignored");
    return;
  }
  ApplySettingsText(settings, file.string(), text.str(), errors);
}

GameSettings LoadSettings(const std::vector<std::filesystem::path>& files,
                          std::vector<std::string>& errors) {
  GameSettings settings;
  for (const std::filesystem::path& file : files)
    ApplySettingsFile(settings, file, errors);
  return settings;
}

void ApplyEnvironment(GameSettings& settings, std::vector<std::string>& errors) {
  if (const char* password = std::getenv("QLX_FTP_PASSWORD"); password != nullptr) {
    if (ftp::HasControlCharacter(password)) {
      errors.push_back(
          "error: QLX_FTP_PASSWORD must be free of control characters (a line break would reach "
          "the server as a command); the settings' password is used");
    } else {
      settings.tableServer.password = password;
    }
  }
}

}  // namespace qlx::app
