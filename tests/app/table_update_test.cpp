// The game as a program: a first start that updates its table from a local FTP server, then a
// start without network that uses the saved copy.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/application.hpp"
#include "tests/support/ftp_server.hpp"
#include "tests/support/process.hpp"

namespace qlx {
namespace {

namespace fs = std::filesystem;

TEST(TableUpdateTest, UpdatedThenOfflineAgainstARealServer) {
  const fs::path base = fs::temp_directory_path() / ("qlx-update-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "served");
  {
    std::ofstream table(base / "served" / "qlxdata.txt");
    for (int i = 0; i < 12; ++i) {
      table << "Served question " << i << " ? * Soru " << i
            << " ? * One * Two * Three * Four * A\n";
    }
  }
  testing::FtpServer server(base / "served", "quizbank", "493817");
  {
    std::ofstream(base / "settings.toml")
        << "[table_server]\nhost = \"" << server.host() << "\"\nuser = \"quizbank\"\n"
        << "password = \"493817\"\n";
  }
  const std::string game = std::string(QLX_GAME) + " --headless --settings " +
                           (base / "settings.toml").string() + " --data-dir " +
                           (base / "data").string() + " --script -";

  const auto first = testing::Run(game + " --network on", "dump\n");
  ASSERT_EQ(first.status, 0) << first.err;
  const nlohmann::json online = nlohmann::json::parse(first.out);
  const engine::CalendarDate today = engine::LocalDateToday();
  EXPECT_EQ(online["labels"]["UpdateTxt"],
            "UP TO DATE : " + std::to_string(today.day) + "/" + std::to_string(today.month));
  EXPECT_EQ(online["prefs"]["TableState"], "Updated");
  EXPECT_EQ(online["state"]["SoruSayisi"], 12);
  EXPECT_EQ(online["buttons"]["UpdateButton"]["interactable"], false);
  EXPECT_EQ(first.err.find("493817"), std::string::npos) << first.err;

  const auto second = testing::Run(game + " --network off --lang tr", "dump\n");
  ASSERT_EQ(second.status, 0) << second.err;
  const nlohmann::json offline = nlohmann::json::parse(second.out);
  EXPECT_EQ(offline["labels"]["UpdateTxt"], "UPDATE CHECK FAILED");
  EXPECT_EQ(offline["state"]["SoruSayisi"], 12);
  EXPECT_EQ(offline["labels"]["QuestionCounterTxt"], "Aktif Soru Sayısı = 12");
  EXPECT_EQ(offline["labels"]["CurrentLang"], "Mevcut Dil = Türkçe");
  const std::string version = offline["labels"]["VersionTxt"];
  EXPECT_EQ(version.rfind("Son Güncelleme: ", 0), 0u) << version;
  EXPECT_NE(version.find(" - v" QLX_GAME_VERSION), std::string::npos) << version;
  fs::remove_all(base);
}

}  // namespace
}  // namespace qlx
