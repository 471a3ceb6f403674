// A whole round played by a script through the automation interface, as a tool would play it.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/process.hpp"

namespace qlx {
namespace {

namespace fs = std::filesystem;

std::int64_t StoredBest(const fs::path& database) {
  sqlite3* db = nullptr;
  std::int64_t best = -1;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT max(value) FROM scores", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      best = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return best;
}

TEST(RoundScriptTest, FifteenAnswersReachTheFinalScreenAndASecondRoundStarts) {
  const fs::path data = fs::temp_directory_path() / ("qlx-round-" + std::to_string(::getpid()));
  fs::remove_all(data);
  std::string script = "press MainButton\n";
  for (int q = 0; q < 15; ++q)
    script += "press " + std::string(1, "ABCD"[q % 4]) + "Button\nwait 1\n";
  script += "dump\npress FinalButton\nframe\ndump\npress MainButton\ndump\n";
  const auto run = testing::Run(std::string(QLX_GAME) + " --headless --seed 11 --network off " +
                                    "--data-dir " + data.string() + " --script -",
                                script);
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::vector<nlohmann::json> dumps;
  while (std::getline(lines, line))
    dumps.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(dumps.size(), 3u);

  const nlohmann::json& final = dumps[0];
  EXPECT_EQ(final["shown"], nlohmann::json::array({"FinalScene"}));
  EXPECT_EQ(final["labels"]["SoruNumarasi"], "0");
  const int total = final["state"]["TotalScore"];
  const std::string text = final["labels"]["finalTxt"];
  EXPECT_NE(text.find("You've got " + std::to_string(total) + " points"), std::string::npos);
  EXPECT_NE(text.find("Total Score : " + std::to_string(total)), std::string::npos);
  EXPECT_EQ(StoredBest(data / "leaderboard.sqlite"), total);

  EXPECT_EQ(dumps[1]["shown"], nlohmann::json::array({"MainMenuScene"}));
  EXPECT_EQ(dumps[1]["state"]["CorrectAnswer"], 0);
  EXPECT_EQ(dumps[2]["shown"], nlohmann::json::array({"SoruScene"}));
  EXPECT_EQ(dumps[2]["labels"]["SoruNumarasi"], "1.");
  fs::remove_all(data);
}

}  // namespace
}  // namespace qlx
