// The settings files: order, overrides, and errors named by file, line and key.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/settings.hpp"

namespace qlx::app {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qlx-settings-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    ::unsetenv("QLX_FTP_PASSWORD");
  }
  fs::path File(const std::string& name, const std::string& content) {
    const fs::path file = dir_ / name;
    std::ofstream(file) << content;
    return file;
  }
  fs::path dir_;
  std::vector<std::string> errors_;
};

TEST_F(SettingsTest, LaterFilesOverrideEarlierOnesKeyByKey) {
  const fs::path shipped = File("shipped.toml",
                                "[table_server]\nhost = \"tables.example.org\"\nuser = \"quiz\"\n"
                                "password = \"111111\"\nstall_timeout_s = 20\n"
                                "[leaderboard]\nid = \"board\"\n");
  const fs::path player = File("player.toml",
                               "[table_server]\nhost = \"127.0.0.1:2121\"\n"
                               "[player]\nname = \"Ayşe Yılmaz\"\n"
                               "[share]\nstore_link = \"https://store.example/app\"\n");
  const GameSettings s = LoadSettings({shipped, dir_ / "missing.toml", player}, errors_);
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(s.tableServer.host, "127.0.0.1:2121");
  EXPECT_EQ(s.tableServer.user, "quiz");
  EXPECT_EQ(s.tableServer.password, "111111");
  EXPECT_EQ(s.tableServer.limits.stallTimeout, 20);
  EXPECT_EQ(s.tableServer.limits.connectTimeout, 15) << "the default";
  EXPECT_EQ(s.leaderboardId, "board");
  EXPECT_EQ(s.playerName, "Ayşe Yılmaz");
  EXPECT_EQ(s.share.link, "https://store.example/app");
  EXPECT_EQ(s.share.rateLink, ShareSettings{}.rateLink) << "the default";

  ::setenv("QLX_FTP_PASSWORD", "222222", 1);
  GameSettings with_env = s;
  ApplyEnvironment(with_env, errors_);
  EXPECT_EQ(with_env.tableServer.password, "222222");
  ::setenv("QLX_FTP_PASSWORD", "222222\r\nDELE qlxdata.txt", 1);
  GameSettings injected = s;
  ApplyEnvironment(injected, errors_);
  ::unsetenv("QLX_FTP_PASSWORD");
  EXPECT_EQ(injected.tableServer.password, "111111") << "the settings' password stays";
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("QLX_FTP_PASSWORD must be free of control characters"),
            std::string::npos);
  EXPECT_EQ(errors_[0].find("222222"), std::string::npos) << "the password is never printed";
}

// A key of `parts` parts: a.a.a…
std::string Dotted(int parts) {
  std::string key = "a";
  for (int i = 1; i < parts; ++i)
    key += ".a";
  return key;
}

TEST_F(SettingsTest, BadFilesAndValuesAreNamedByFileLineAndKey) {
  struct Case {
    std::string content, message;
  };
  for (const Case& c : {
           Case{"[table_server]\nhost = \"a\"\nuser = \n", "bad.toml:3:"},
           Case{"[table_server]\n\nstall_timeout_s = \"soon\"\n",
                "bad.toml:3: error: table_server.stall_timeout_s must be"},
           Case{"[table_server]\nconnect_timeout_s = 0\n",
                "bad.toml:2: error: table_server.connect_timeout_s must be"},
           Case{"[table_server]\nhost = \"evil.org/other@x\"\n",
                "bad.toml:2: error: table_server.host must be"},
           Case{"[table_server]\nhost = \"name:99999\"\n", "table_server.host must be"},
           Case{"[leaderboard]\nid = 7\n", "bad.toml:2: error: leaderboard.id must be"},
           Case{"[table_server]\nuser = \"quiz\\r\\nDELE qlxdata.txt\"\n",
                "bad.toml:2: error: table_server.user must be free of control characters"},
           Case{"[table_server]\npassword = \"1\\nRNFR a\"\n",
                "bad.toml:2: error: table_server.password must be free of control characters"},
           Case{"table_server = \"x\"\n", "bad.toml:1: error: table_server must be a table"},
           Case{"[table_server]\nmax_table_bytes = 10\n",
                "bad.toml:2: error: table_server.max_table_bytes must be"},
           // toml++ would overflow the stack on these; they are refused before it sees them.
           Case{std::string("[") + Dotted(30000) + "]\n",
                "bad.toml: error: a key or table header has more than 64 parts"},
           Case{Dotted(30000) + " = 1\n",
                "bad.toml: error: a key or table header has more than 64 parts"},
           Case{std::string("# ") + std::string(70 * 1024, 'x') + "\n",
                "bad.toml: error: the file is larger than 64 KiB"},
       }) {
    errors_.clear();
    const fs::path defaults = File("defaults.toml", "[table_server]\nhost = \"ok.example\"\n");
    const GameSettings s = LoadSettings({defaults, File("bad.toml", c.content)}, errors_);
    ASSERT_EQ(errors_.size(), 1u) << c.content;
    EXPECT_NE(errors_[0].find(c.message), std::string::npos) << errors_[0];
    EXPECT_EQ(s.tableServer.host, "ok.example") << "the earlier value stays";
  }
}

TEST_F(SettingsTest, OnlyARegularFileIsRead) {
  const fs::path folder = dir_ / "settings.toml";
  fs::create_directories(folder);
  const GameSettings s = LoadSettings({folder}, errors_);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("settings.toml: error: not a regular file"), std::string::npos);
  EXPECT_EQ(s.tableServer.host, "") << "the defaults stay";
}

}  // namespace
}  // namespace qlx::app
