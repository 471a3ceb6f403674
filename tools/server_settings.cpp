// Reading the table server's settings for qlx-table publish: bounds first, then toml++.
#include "tools/server_settings.hpp"

#include <sys/stat.h>

#include <toml++/toml.h>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/text_file.hpp"
#include "platform/ftp/ftp_client.hpp"

namespace qlx::tools {

namespace {

// Measures keys as toml++ will see them, without building anything: the parts of every key and
// table header, plus those of the inline tables and arrays it sits in. Strings and comments are
// skipped, so a dot inside them counts for nothing; a dot in a value (1.5) is not in a key. It
// never counts less than toml++ would nest, even in a text that toml++ then refuses.
class KeyDepth {
 public:
  explicit KeyDepth(std::string_view text) : text_(text) {}

  bool Within(std::string& problem, int& line) {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
        if (open_.empty()) mode_ = Mode::LineStart;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++at_;
      } else if (c == '#') {
        while (at_ < text_.size() && text_[at_] != '\n')
          ++at_;
      } else if (c == '"' || c == '\'') {
        SkipString();
      } else {
        ++at_;
        if (!Step(c)) {
          problem = "a key or table header of more than " + std::to_string(kMaxKeyParts) + " parts";
          line = line_;
          return false;
        }
      }
    }
    return true;
  }

 private:
  enum class Mode { LineStart, Header, Key, Value };
  struct Open {
    char bracket;  // '[' or '{'
    int depth;     // of the value it opens
  };

  // One character outside strings and comments; false when a key grows too deep.
  bool Step(char c) {
    switch (mode_) {
      case Mode::LineStart:
        if (c == '[') {
          mode_ = Mode::Header;
          parts_ = 1;
          while (at_ < text_.size() && text_[at_] == '[')
            ++at_;  // an array of tables
          return true;
        }
        StartKey(header_parts_);
        return Step(c);
      case Mode::Header:
        if (c == ']') {
          header_parts_ = parts_;
          mode_ = Mode::Value;  // only a comment may follow, and no key
        } else if (c == '.') {
          ++parts_;
        }
        return parts_ <= kMaxKeyParts;
      case Mode::Key:
        if (c == '.') {
          ++parts_;
        } else if (c == '=') {
          depth_ = key_base_ + parts_;
          mode_ = Mode::Value;
        } else if (c == '}' && !open_.empty()) {
          Close();  // an empty inline table
        }
        return key_base_ + parts_ <= kMaxKeyParts;
      case Mode::Value:
        if (c == '[' || c == '{') {
          open_.push_back({c, depth_});
          ++depth_;
          if (c == '{') StartKey(depth_);
          return depth_ <= kMaxKeyParts;
        }
        if ((c == ']' || c == '}') && !open_.empty()) {
          Close();
        } else if (c == ',' && !open_.empty() && open_.back().bracket == '{') {
          StartKey(open_.back().depth + 1);
        }
        return true;
    }
    return true;
  }

  void StartKey(int base) {
    mode_ = Mode::Key;
    key_base_ = base;
    parts_ = 1;
  }

  void Close() {
    depth_ = open_.back().depth;
    open_.pop_back();
    mode_ = Mode::Value;
  }

  void SkipString() {
    const char quote = text_[at_];
    const std::string three(3, quote);
    const bool multi = text_.substr(at_, 3) == three;
    at_ += multi ? 3 : 1;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\\' && quote == '"') {
        if (at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++line_;
        at_ += 2;
        continue;
      }
      if (c == '\n') {
        if (!multi) return;  // an unclosed string: toml++ refuses it; the line is counted above
        ++line_;
      }
      if (c == quote && (!multi || text_.substr(at_, 3) == three)) {
        at_ += multi ? 3 : 1;
        return;
      }
      ++at_;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  Mode mode_ = Mode::LineStart;
  int header_parts_ = 0;  // of the table header in force
  int key_base_ = 0;      // the depth the key being read starts at
  int parts_ = 1;         // of the key or header being read
  int depth_ = 0;         // of the value being read
  std::vector<Open> open_;
};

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
    if (HasControlCharacter(value)) {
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

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

bool WithinSettingsBounds(std::string_view text, std::string& problem, int& line) {
  if (text.size() > kMaxSettingsBytes) {
    problem = "the settings file is " + std::to_string(text.size()) +
              " bytes, more than the limit of " + std::to_string(kMaxSettingsBytes) + " bytes";
    line = 0;
    return false;
  }
  return KeyDepth(text).Within(problem, line);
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
