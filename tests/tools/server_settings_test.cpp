// qlx-table's reader of the table server's settings: its bounds and the values it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/server_settings.hpp"

namespace qlx::tools {
namespace {

std::string Dotted(int parts, const std::string& part = "k") {
  std::string key = part;
  for (int i = 1; i < parts; ++i)
    (key += '.') += part;
  return key;
}

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

// A key counts its header's parts and those of the inline tables and arrays around it; dots in
// strings, comments and values count for nothing.
TEST(SettingsBoundsTest, KeysAreMeasuredAsTomlNestsThem) {
  struct Case {
    std::string name, text;
    int line;  // of the refusal; 0 when the text is within the bounds
  };
  const std::vector<Case> cases = {
      {"a key of 64 parts", Dotted(64) + " = 1\n", 0},
      {"a key of 65 parts", "# a comment\n" + Dotted(65) + " = 1\n", 2},
      {"a header of 64 parts", std::string("[") + Dotted(64) + "]\n", 0},
      {"a header of 65 parts", std::string("[") + Dotted(65) + "]\n", 1},
      {"an array-of-tables header of 65 parts", std::string("[[") + Dotted(65) + "]]\n", 1},
      {"a key under a header, 64 in all",
       std::string("[") + Dotted(32) + "]\n" + Dotted(32) + " = 1\n", 0},
      {"a key under a header, 65 in all",
       std::string("[") + Dotted(33) + "]\n" + Dotted(32) + " = 1\n", 2},
      {"a header after a deep one starts again",
       std::string("[") + Dotted(60) + "]\n[a]\n" + Dotted(60) + " = 1\n", 0},
      {"inline tables, 64 deep", "x = " + Repeated("{k = ", 31) + "1" + Repeated("}", 31) + "\n",
       0},
      {"inline tables, deeper", "x = " + Repeated("{k = ", 40) + "1" + Repeated("}", 40) + "\n", 1},
      {"dotted keys in inline tables",
       "x = {a = 1, " + Dotted(30) + " = {" + Dotted(40) + " = 1}}\n", 1},
      {"arrays of inline tables", "x = " + Repeated("[{k = ", 40) + "1" + Repeated("}]", 40), 1},
      {"a key after a closed inline table",
       "x = {" + Dotted(60) + " = 1}\ny." + Dotted(60) + " = 2\n", 0},
      {"dots in strings and quoted keys",
       "\"" + Dotted(100) + "\" = '" + Dotted(100) + "'\nx = \"\"\"\n" + Dotted(100) +
           "\n\"\"\"\ny = '''" + Dotted(100) + "'''\n",
       0},
      {"a line after a multi-line string", "x = \"\"\"\n\n\n\"\"\"\n" + Dotted(65) + " = 1\n", 5},
      {"dots in values and comments",
       "x = [" + Repeated("1.5, ", 100) + "2.5] # " + Dotted(100) + "\ny = 1979-05-27T07:32:00.5\n",
       0},
      {"a key of 30 000 parts", Dotted(30000) + " = 1\n", 1},
      {"a header of 30 000 parts, never closed", std::string("[") + Dotted(30000), 1},
      {"a deep key in an inline table", "x = {" + Dotted(30000) + " = 1}\n", 1},
  };
  for (const Case& c : cases) {
    std::string problem;
    int line = -1;
    const bool within = WithinSettingsBounds(c.text, problem, line);
    EXPECT_EQ(within, c.line == 0) << c.name << ": " << problem;
    if (!within) {
      EXPECT_EQ(line, c.line) << c.name;
      EXPECT_EQ(problem, "a key or table header of more than 64 parts") << c.name;
    }
    // What is within the bounds, toml++ reads without harm (a verdict either way).
    ServerSettings settings;
    std::string error;
    ApplyServerSettings(settings, "s.toml", c.text, error);
    if (!within) {
      EXPECT_EQ(error, "s.toml:" + std::to_string(c.line) + ": error: " + problem) << c.name;
    }
  }
}

TEST(SettingsBoundsTest, AFileOverTheSizeLimitIsRefusedWhole) {
  std::string problem;
  int line = -1;
  const std::string at_limit(kMaxSettingsBytes, '#');
  EXPECT_TRUE(WithinSettingsBounds(at_limit, problem, line));
  EXPECT_FALSE(WithinSettingsBounds(at_limit + "\n", problem, line));
  EXPECT_EQ(line, 0);
  EXPECT_EQ(problem, "the settings file is 65537 bytes, more than the limit of 65536 bytes");
}

TEST(ServerSettingsTest, TheTableServersKeysOverTheEarlierOnes) {
  ServerSettings settings;
  settings.user = "kept";
  std::string error;
  ASSERT_TRUE(ApplyServerSettings(settings, "a.toml",
                                  "[leaderboard]\nid = \"x\"\n[table_server]\nhost = "
                                  "\"ftp.example.org:2121\"\npassword = \"p \\\"q\\\" r\"\n"
                                  "connect_timeout_s = 7\nstall_timeout_s = 8\n"
                                  "total_timeout_s = 90\nunknown = true\n",
                                  error))
      << error;
  EXPECT_EQ(settings.host, "ftp.example.org:2121");
  EXPECT_EQ(settings.user, "kept");
  EXPECT_EQ(settings.password, "p \"q\" r");
  EXPECT_EQ(settings.limits.connectTimeout, 7);
  EXPECT_EQ(settings.limits.stallTimeout, 8);
  EXPECT_EQ(settings.limits.totalTimeout, 90);

  // A file with a fault changes nothing, not even the keys before the fault.
  const ServerSettings before = settings;
  EXPECT_FALSE(ApplyServerSettings(
      settings, "b.toml", "[table_server]\nhost = \"other\"\nconnect_timeout_s = 1.5\n", error));
  EXPECT_EQ(error,
            "b.toml:3: error: table_server.connect_timeout_s must be a whole number of seconds "
            "from 1 to 3600");
  EXPECT_EQ(settings.host, before.host);
}

}  // namespace
}  // namespace qlx::tools
