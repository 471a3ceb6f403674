// The screen flow: menus, the pause overlay and the back key.
#include <gtest/gtest.h>

#include "tests/support/game_scene.hpp"

namespace qlx {
namespace {

using testing::GameScene;
using testing::PlainTable;

std::vector<std::string> ShownScreens(GameScene& game) {
  std::vector<std::string> shown;
  for (const char* screen : {"MainMenuScene", "SoruScene", "FinalScene", "PauseScene"}) {
    if (game.Shown(screen)) shown.push_back(screen);
  }
  return shown;
}

using Screens = std::vector<std::string>;

TEST(ScreenFlowTest, TheMainMenuComesFirstAndItsBackKeyQuitsAtOnce) {
  GameScene game(PlainTable(40));
  game.Start();
  EXPECT_EQ(ShownScreens(game), Screens{"MainMenuScene"});
  EXPECT_TRUE(game.Shown("NotToday"));
  game.scene->engine.TakeSoundsStarted();
  game.BackKey();
  EXPECT_TRUE(game.scene->engine.application().quitRequested());
  EXPECT_TRUE(game.scene->engine.TakeSoundsStarted().empty()) << "no click, no wait";
}

TEST(ScreenFlowTest, PauseOverTheQuestionScreenAndResume) {
  GameScene game(PlainTable(40));
  game.Start();
  game.Press("MainButton");
  EXPECT_EQ(ShownScreens(game), Screens{"SoruScene"});
  EXPECT_FALSE(game.Shown("NotToday"));
  const std::string question = game.Label("SoruText").text;
  game.BackKey();
  game.BackKey();  // twice: still one effect on resume
  EXPECT_EQ(ShownScreens(game), (Screens{"SoruScene", "PauseScene"}));
  EXPECT_FALSE(game.scene->engine.application().quitRequested());
  ASSERT_TRUE(game.Press("ResumeButton"));
  EXPECT_EQ(ShownScreens(game), Screens{"SoruScene"});
  EXPECT_EQ(game.Label("SoruText").text, question);
  EXPECT_EQ(game.Label("SoruNumarasi").text, "1.");
}

// From a paused question to the menu and back: BEGIN shows the same question, not counted again.
TEST(ScreenFlowTest, BackToTheMenuFromAPausedQuestionKeepsItForBegin) {
  GameScene game(PlainTable(40));
  game.Start();
  game.Press("MainButton");
  game.Answer(true);
  const std::string question = game.Label("SoruText").text;
  const std::size_t used = NewGecisScript::UsedIndex.size();
  game.BackKey();
  ASSERT_TRUE(game.Press("PauseReturnMMButton"));
  EXPECT_TRUE(PauseFlag::Paused());
  ASSERT_TRUE(game.Press("MainButton"));
  EXPECT_EQ(ShownScreens(game), Screens{"SoruScene"});
  EXPECT_EQ(game.Label("SoruText").text, question);
  EXPECT_EQ(game.Label("SoruNumarasi").text, "2.");
  EXPECT_EQ(NewGecisScript::UsedIndex.size(), used) << "it does not count as seen twice";
  EXPECT_FALSE(PauseFlag::Paused());
}

// A press is a tap through the same hit-test as the mouse: the pause shade covers the answers.
TEST(ScreenFlowTest, ThePauseShadeKeepsPressesAwayFromTheQuestion) {
  GameScene game(PlainTable(40));
  game.Start();
  game.Press("MainButton");
  game.BackKey();
  EXPECT_FALSE(game.Press("AButton"));
  game.Wait(1.0);
  EXPECT_EQ(game.Image("AButton").color, engine::kWhite) << "no reveal under the overlay";
  EXPECT_FALSE(game.scene->engine.root().Find("AToggle")->GetComponent<engine::Toggle>()->isOn);
  EXPECT_EQ(game.Label("SoruNumarasi").text, "1.");
  ASSERT_TRUE(game.Press("ResumeButton"));
  EXPECT_TRUE(game.Press("AButton"));
}

TEST(ScreenFlowTest, PausedOnTheQuestionScreenThenOnTheFinalScreenResumesToTheFinal) {
  GameScene game(PlainTable(40));
  game.Start();
  game.Press("MainButton");
  game.BackKey();
  game.Press("ResumeButton");
  for (int q = 0; q < 15; ++q)
    game.Answer(true);
  ASSERT_EQ(ShownScreens(game), Screens{"FinalScene"});
  game.BackKey();
  EXPECT_EQ(ShownScreens(game), (Screens{"FinalScene", "PauseScene"}));
  game.Press("ResumeButton");
  EXPECT_EQ(ShownScreens(game), Screens{"FinalScene"});
}

TEST(ScreenFlowTest, ReturningToTheMenuFromThePauseOverlayAndFromTheFinalScreen) {
  GameScene game(PlainTable(40));
  game.Start();
  game.Press("MainButton");
  game.BackKey();
  ASSERT_TRUE(game.Press("PauseReturnMMButton"));
  EXPECT_EQ(ShownScreens(game), Screens{"MainMenuScene"});
  EXPECT_TRUE(game.Shown("NotToday"));
  game.BackKey();
  EXPECT_TRUE(game.scene->engine.application().quitRequested()) << "the menu's back key quits";
}

TEST(ScreenFlowTest, TheMenuReloadsTheLeaderboardOnlyWithPointsInTheRun) {
  GameScene game(PlainTable(40), engine::SystemLanguage::English, /*autoAnswer=*/false);
  game.Start();
  game.games->AnswerBool("authenticate", false);
  game.Frame();
  ASSERT_EQ(game.Label("LeadersTXT").text, "<color=red>Failed to Login!</color>");
  struct Case {
    int total;
    bool reloads;
  };
  for (const Case& c : {Case{0, false}, Case{15, true}}) {
    skorScript::TotalScore(c.total);
    game.games->pending.clear();
    game.flow->OpenMainMenu();
    EXPECT_EQ(game.games->pending.size(), c.reloads ? 1u : 0u) << c.total;
    EXPECT_EQ(game.Label("LeadersTXT").text,
              c.reloads ? "Loading..." : "<color=red>Failed to Login!</color>");
  }
}

TEST(ScreenFlowTest, OpenSoruSceneShowsNoQuestionByItself) {
  GameScene game(PlainTable(40));
  game.Start();
  game.flow->OpenSoruScene();
  EXPECT_EQ(ShownScreens(game), Screens{"SoruScene"});
  EXPECT_EQ(game.Label("SoruNumarasi").text, "0");
  game.BackKey();
  EXPECT_EQ(ShownScreens(game), (Screens{"SoruScene", "PauseScene"}));
}

}  // namespace
}  // namespace qlx
