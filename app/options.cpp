// Parsing the command line.
#include "app/options.hpp"

#include <charconv>

namespace qlx::app {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

const char* UsageText() {
  return "usage: qlx-quiz [options]\n"
         "  --headless            run without a window or sound\n"
         "  --script FILE|-       drive the game with a script (- reads standard input)\n"
         "  --seed N              seed the random source (reproducible runs)\n"
         "  --lang tr|en          the system language\n"
         "  --data-dir DIR        the persistent data folder\n"
         "  --network on|off      whether the network counts as reachable\n"
         "  --settings FILE       settings that override the shipped ones\n"
         "  --screen WxH          window size (default 1280x720)\n"
         "  --bank table|builtin  the question table or the built-in bank\n"
         "  --version             print the version and exit\n"
         "  --help                print this text and exit\n";
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      return args[++i];
    };
    const auto choice = [&](const std::string& v, const char* a, const char* b) {
      if (v != a && v != b) {
        throw UsageError(arg + " takes " + a + " or " + b + ", not \"" + v + "\"");
      }
      return v == a;
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--script") {
      options.script = value();
      if (options.script->empty())
        throw UsageError("--script needs a file, or - for standard input");
    } else if (arg == "--seed") {
      std::uint64_t seed = 0;
      const std::string& v = value();
      if (!ParseNumber(v, seed)) throw UsageError("--seed takes a whole number, not \"" + v + "\"");
      options.seed = seed;
    } else if (arg == "--lang") {
      options.turkish = choice(value(), "tr", "en");
    } else if (arg == "--data-dir") {
      options.dataDir = value();
      if (options.dataDir->empty()) throw UsageError("--data-dir needs a folder, not \"\"");
    } else if (arg == "--network") {
      options.network = choice(value(), "on", "off");
    } else if (arg == "--settings") {
      options.settings = value();
      if (options.settings->empty()) throw UsageError("--settings needs a file, not \"\"");
    } else if (arg == "--screen") {
      const std::string& v = value();
      const std::size_t x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
          !ParseNumber(v.substr(x + 1), h) || w < 160 || h < 120 || w > 16384 || h > 16384) {
        throw UsageError("--screen takes WIDTHxHEIGHT (at least 160x120), not \"" + v + "\"");
      }
      options.screenWidth = w;
      options.screenHeight = h;
    } else if (arg == "--bank") {
      options.bank = choice(value(), "table", "builtin") ? BankChoice::Table : BankChoice::Builtin;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else {
      throw UsageError("unknown option \"" + arg + "\"");
    }
  }
  return options;
}

}  // namespace qlx::app
