// The preference store: text values by key, saved atomically.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace qlx::engine {

class Log;

// Text values by key, kept in a JSON file in the data folder. Every change is saved at once and
// atomically, so a crash never leaves a half-written file. A corrupt file is set aside
// (renamed with ".corrupt"), logged and read as empty: it never stops the game. Only a missing
// file reads as empty: one that cannot be read (no permission, a link loop, not a file) is
// logged and never written over in that run; changes then live in memory.
class Preferences {
 public:
  Preferences(std::filesystem::path file, Log& log);

  bool HasKey(const std::string& key) const { return values_.contains(key); }
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);

  const std::map<std::string, std::string>& values() const { return values_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  void Load();
  void Save();

  std::filesystem::path file_;
  Log* log_;
  std::map<std::string, std::string> values_;
  bool writable_ = true;
};

}  // namespace qlx::engine
