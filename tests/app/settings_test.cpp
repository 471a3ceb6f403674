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
                               "[share]\nstore_link = \"https://store.example/app\"\n");
  const GameSettings s = LoadSettings({shipped, dir_ / "missing.toml", player}, errors_);
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(s.tableServer.host, "127.0.0.1:2121");
  EXPECT_EQ(s.tableServer.user, "quiz");
  EXPECT_EQ(s.tableServer.password, "111111");
  EXPECT_EQ(s.tableServer.limits.stallTimeout, 20);
  EXPECT_EQ(s.tableServer.limits.connectTimeout, 15) << "the default";
  EXPECT_EQ(s.leaderboardId, "board");
  EXPECT_EQ(s.share.link, "https://store.example/app");
  EXPECT_EQ(s.share.rateLink, ShareSettings{}.rateLink) << "the default";

  ::setenv("QLX_FTP_PASSWORD", "222222", 1);
  GameSettings with_env = s;
  ApplyEnvironment(with_env);
  EXPECT_EQ(with_env.tableServer.password, "222222");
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
       }) {
    errors_.clear();
    const fs::path defaults = File("defaults.toml", "[table_server]\nhost = \"ok.example\"\n");
    const GameSettings s = LoadSettings({defaults, File("bad.toml", c.content)}, errors_);
    ASSERT_EQ(errors_.size(), 1u) << c.content;
    EXPECT_NE(errors_[0].find(c.message), std::string::npos) << errors_[0];
    EXPECT_EQ(s.tableServer.host, "ok.example") << "the earlier value stays";
  }
}

}  // namespace
}  // namespace qlx::app
