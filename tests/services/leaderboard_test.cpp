// The leaderboard component: its status texts, its posts and its answers.
#include <gtest/gtest.h>

#include "services/leaderboard.hpp"
#include "tests/support/game_scene.hpp"

namespace qlx {
namespace {

using testing::GameScene;
using testing::PlainTable;

TEST(LeaderboardTest, StatusSequencesInBothLanguages) {
  struct Case {
    engine::SystemLanguage language;
    std::vector<std::string> texts;
  };
  for (const Case& c :
       {Case{engine::SystemLanguage::Turkish,
             {"Giriş Yapılıyor...", "Yükleniyor...", "<color=#FFD700>#1 = notakedi</color>"}},
        Case{engine::SystemLanguage::English,
             {"Logging In...", "Loading...", "<color=#FFD700>#1 = notakedi</color>"}}}) {
    GameScene game(PlainTable(3), c.language);
    game.scene->engine.StartScene();  // up to the first frame, which delivers the first answer
    std::vector<std::string> seen = {game.Label("LeadersTXT").text};
    for (int frame = 0; frame < 3; ++frame) {
      game.Frame();
      if (seen.back() != game.Label("LeadersTXT").text)
        seen.push_back(game.Label("LeadersTXT").text);
    }
    // The green text never stays: the loading text replaces it in the same step.
    EXPECT_EQ(seen, c.texts);
  }
}

TEST(LeaderboardTest, AnEmptyLeaderboardKeepsTheLoadingText) {
  GameScene game(PlainTable(3));
  game.games->scores.clear();
  game.Start();
  for (int frame = 0; frame < 4; ++frame)
    game.Frame();
  EXPECT_EQ(game.Label("LeadersTXT").text, "Loading...");
}

TEST(LeaderboardTest, AFailedSignInStillPostsAndLogsEachRefusal) {
  GameScene game(PlainTable(40));
  game.games->signInAccepted = false;
  game.games->reportAccepted = false;
  game.Start();
  game.Frame();
  EXPECT_EQ(game.Label("LeadersTXT").text, "<color=red>Failed to Login!</color>");
  EXPECT_NE(std::find(game.scene->errors.begin(), game.scene->errors.end(),
                      "Unable to sign in to Google Play Games Services"),
            game.scene->errors.end());
  game.PlayRound(1);
  game.Frame();
  EXPECT_EQ(game.games->reported, (std::vector<std::int64_t>{15}));
  EXPECT_NE(std::find(game.scene->errors.begin(), game.scene->errors.end(),
                      "Unable to post new score to leaderboard"),
            game.scene->errors.end());
}

TEST(LeaderboardTest, OverlappingLoadsLetTheLastAnswerWin) {
  GameScene game(PlainTable(3), engine::SystemLanguage::English, /*autoAnswer=*/false);
  game.Start();
  game.games->AnswerBool("authenticate", true);
  game.Frame();  // the first load asks for scores
  auto* board = game.Find("GameManager")->GetComponent<PlayGamesController>();
  board->CreateLeaderboard();  // a second load, as the menu starts one
  ASSERT_EQ(game.games->pending.size(), 2u);
  game.games->AnswerScores({{"early", 10, 1}});
  game.games->AnswerScores({{"late", 20, 1}});
  game.Frame();
  ASSERT_EQ(game.games->pending.size(), 2u);
  EXPECT_EQ(game.games->pending[0].ids, std::vector<std::string>{"early"});
  EXPECT_EQ(game.games->pending[1].ids, std::vector<std::string>{"late"});
  // The second load's profiles come first, the first load's last: the last answer wins.
  game.games->pending.push_back(std::move(game.games->pending.front()));
  game.games->pending.pop_front();
  game.games->AnswerUsers({{"late", "LateName"}});
  game.games->AnswerUsers({{"early", "EarlyName"}});
  game.Frame();
  EXPECT_EQ(game.Label("LeadersTXT").text, "<color=#FFD700>#1 = EarlyName</color>");
}

TEST(LeaderboardTest, AnswersNeverArriveInsideTheCall) {
  GameScene game(PlainTable(3));
  game.scene->engine.StartScene();
  EXPECT_EQ(game.Label("LeadersTXT").text, "Logging In...");
  game.Frame();
  EXPECT_EQ(game.Label("LeadersTXT").text, "Loading...");
}

// An answer that arrives after the component that asked has gone is dropped: calling it would be
// a use after free (AddressSanitizer reports it).
TEST(LeaderboardTest, AnAnswerForAComponentThatHasGoneIsDropped) {
  GameScene game(PlainTable(3), engine::SystemLanguage::English, /*autoAnswer=*/false);
  game.Start();
  ASSERT_EQ(game.games->pending.size(), 1u);  // the sign-in, not answered yet
  const std::size_t errors = game.scene->errors.size();
  engine::SceneObject& manager = *game.Find("GameManager");
  manager.parent()->DestroyChild(manager);
  game.games->AnswerBool("authenticate", true);
  game.Frame();
  EXPECT_TRUE(game.games->pending.empty()) << "nothing went on to load the scores";
  EXPECT_EQ(game.scene->errors.size(), errors);
}

}  // namespace
}  // namespace qlx
