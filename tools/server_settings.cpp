// Reading the table server's settings for qlx-table publish: bounds first, then toml++.
#include "tools/server_settings.hpp"

#include <sys/stat.h>

#include <toml++/toml.h>
#include <cstdint>
#include <optional>

#include "app/settings_bounds.hpp"
#include "platform/engine/text_file.hpp"
#include "platform/ftp/ftp_client.hpp"

namespace qlx::tools {

namespace {

class Reader {
 public:
  Reader(const std::string& name, const toml::table& server, std::string& error)
      : name_(name), server_(server), error_(error) {}

  bool Text(const char* key, std::string& into) {
    const toml::node* node = server_.get(key);
    if (node == nullptr) return true;
    const std::optional<std::string> value = node->value<std::string>();
    if (!value) return Fail(*node, key, "must be a text in quotes");
    into = *value;
    return true;
  }
  // A text sent to the server as part of a command: no control character in it. The value is
  // never repeated in the error.
  bool Login(const char* key, std::string& into) {
    std::string value = into;
    if (!Text(key, value)) return false;
    if (ftp::HasControlCharacter(value)) {
      return Fail(*server_.get(key), key,
                  "holds a control character (a line break would reach the server as a command "
                  "of its own)");
    }
    into = std::move(value);
    return true;
  }
  bool Seconds(const char* key, long& into) {
    const toml::node* node = server_.get(key);
    if (node == nullptr) return true;
    const std::optional<std::int64_t> value = node->value_exact<std::int64_t>();
    if (!value || *value < 1 || *value > 3600) {
      return Fail(*node, key, "must be a whole number of seconds from 1 to 3600");
    }
    into = static_cast<long>(*value);
    return true;
  }
  bool Fail(const toml::node& node, const char* key, const std::string& what) {
    error_ = name_ + ":" + std::to_string(node.source().begin.line) + ": error: table_server." +
             key + " " + what;
    return false;
  }

 private:
  const std::string& name_;
  const toml::table& server_;
  std::string& error_;
};

}  // namespace

bool WithinSettingsBounds(std::string_view text, std::string& problem, int& line) {
  const std::optional<app::SettingsBreach> breach = app::FindSettingsBreach(text);
  if (!breach) return true;
  line = breach->line;
  problem = breach->kind == app::SettingsBreach::Kind::TooLarge
                ? "the settings file is " + std::to_string(text.size()) +
                      " bytes, more than the limit of " + std::to_string(kMaxSettingsBytes) +
                      " bytes"
                : "a key or table header of more than " + std::to_string(kMaxKeyParts) + " parts";
  return false;
}

bool ApplyServerSettings(ServerSettings& settings, const std::string& name, std::string_view text,
                         std::string& error) {
  std::string problem;
  int line = 0;
  if (!WithinSettingsBounds(text, problem, line)) {
    error = name;
    if (line > 0) {
      error += ':';
      error += std::to_string(line);
    }
    error += ": error: " + problem;
    return false;
  }
  toml::table parsed;
  try {
    parsed = toml::parse(text, name);
  } catch (const toml::parse_error& e) {
    error = name + ":" + std::to_string(e.source().begin.line) + ":" +
            std::to_string(e.source().begin.column) + ": error: " + std::string(e.description());
    return false;
  }
  const toml::node* section = parsed.get("table_server");
  if (section == nullptr) return true;
  if (!section->is_table()) {
    error = name + ":" + std::to_string(section->source().begin.line) +
            ": error: table_server must be a table";
    return false;
  }
  Reader read(name, *section->as_table(), error);
  ServerSettings next = settings;
  if (!read.Text("host", next.host)) return false;
  if (!ftp::IsHostWithPort(next.host)) {
    return read.Fail(*section->as_table()->get("host"), "host",
                     "must be a host name or address with an optional :port");
  }
  if (!read.Login("user", next.user) || !read.Login("password", next.password) ||
      !read.Seconds("connect_timeout_s", next.limits.connectTimeout) ||
      !read.Seconds("stall_timeout_s", next.limits.stallTimeout) ||
      !read.Seconds("total_timeout_s", next.limits.totalTimeout)) {
    return false;
  }
  settings = std::move(next);
  return true;
}

bool ApplyServerSettingsFile(ServerSettings& settings, const std::string& file,
                             std::string& error) {
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uintmax_t>(info.st_size) > kMaxSettingsBytes) {
    error = file + ": error: the settings file is " + std::to_string(info.st_size) +
            " bytes, more than the limit of " + std::to_string(kMaxSettingsBytes) + " bytes";
    return false;
  }
  const std::optional<std::string> bytes = engine::ReadFileBytes(file);
  if (!bytes) {
    error = file + ": error: cannot read the settings file";
    return false;
  }
  return ApplyServerSettings(settings, file, *bytes, error);
}

}  // namespace qlx::tools
