// Measuring a settings text as toml++ would nest it, without building anything.
#include "app/settings_bounds.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace qlx::app {

namespace {

// Measures keys as toml++ will see them, without building anything: the parts of every key and
// table header, plus those of the inline tables and arrays it sits in. Strings and comments are
// skipped, so a dot inside them counts for nothing; a dot in a value (1.5) is not in a key. It
// never counts less than toml++ would nest, even in a text that toml++ then refuses.
class KeyDepth {
 public:
  explicit KeyDepth(std::string_view text) : text_(text) {}

  // The line of the first key that grows too deep, or 0 when none does.
  int FirstTooDeep() {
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
        if (!Step(c)) return line_;
      }
    }
    return 0;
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

}  // namespace

std::optional<SettingsBreach> FindSettingsBreach(std::string_view text) {
  if (text.size() > kMaxSettingsBytes) return SettingsBreach{SettingsBreach::Kind::TooLarge, 0};
  if (const int line = KeyDepth(text).FirstTooDeep(); line > 0) {
    return SettingsBreach{SettingsBreach::Kind::KeyTooDeep, line};
  }
  return std::nullopt;
}

}  // namespace qlx::app
