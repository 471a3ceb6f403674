// The command line of qlx-quiz.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qlx::app {

enum class BankChoice { Table, Builtin };

struct Options {
  bool headless = false;
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::optional<std::uint64_t> seed;
  std::optional<bool> turkish;  // --lang: the system language
  std::optional<std::string> dataDir;
  std::optional<bool> network;
  std::optional<std::string> settings;
  int screenWidth = 1280;
  int screenHeight = 720;
  BankChoice bank = BankChoice::Table;
  bool version = false;
  bool help = false;
};

// A command line the game cannot run with; the message names the option.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Options ParseOptions(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace qlx::app
