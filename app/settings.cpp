// Reading the settings files with toml++.
#include "app/settings.hpp"

#include <toml++/toml.h>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace qlx::app {

namespace {

std::string Where(const std::string& file, const toml::source_region& at) {
  return file + ":" + std::to_string(at.begin.line);
}

// A host name or address, with an optional port: nothing that could change what the download
// address means (no path, user or second address in it).
bool IsHostWithPort(const std::string& host) {
  if (host.empty()) return true;
  std::string name = host;
  const std::size_t colon = host.rfind(':');
  if (colon != std::string::npos) {
    const std::string port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) < 1 ||
        std::stoi(port) > 65535) {
      return false;
    }
    name = host.substr(0, colon);
  }
  return !name.empty() && name.find_first_not_of(
                              "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") ==
                              std::string::npos;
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
  void Report(const toml::node& node, const char* table, const char* key,
              const std::string& expected) {
    errors_.push_back(Where(file_, node.source()) + ": error: " + table + "." + key + " must be " +
                      expected + "; it keeps its earlier value");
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
  TableServer server = settings.tableServer;
  read.Text("table_server", "host", server.host);
  if (!IsHostWithPort(server.host)) {
    read.Report(*read.Find("table_server", "host"), "table_server", "host",
                "a host name or address with an optional :port");
    server.host = settings.tableServer.host;
  }
  read.Text("table_server", "user", server.user);
  read.Text("table_server", "password", server.password);
  read.Seconds("table_server", "connect_timeout_s", server.limits.connectTimeout);
  read.Seconds("table_server", "stall_timeout_s", server.limits.stallTimeout);
  read.Seconds("table_server", "total_timeout_s", server.limits.totalTimeout);
  settings.tableServer = server;
  read.Text("leaderboard", "id", settings.leaderboardId);
  read.Text("leaderboard", "player_name", settings.playerName);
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
  if (!std::filesystem::exists(file, ec)) return;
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

void ApplyEnvironment(GameSettings& settings) {
  if (const char* password = std::getenv("QLX_FTP_PASSWORD"); password != nullptr) {
    settings.tableServer.password = password;
  }
}

}  // namespace qlx::app
