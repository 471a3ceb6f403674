// The delayed exit: the click, then the quit.
#include <gtest/gtest.h>

#include <chrono>

#include "screens/delayed_exit.hpp"
#include "tests/support/game_scene.hpp"
#include "tests/support/headless_scene.hpp"

namespace qlx {
namespace {

TEST(DelayedExitTest, QuitsWhenTheClickHasPlayedAndASecondPressDoesNotDelayIt) {
  testing::HeadlessScene scene;
  engine::SceneObject& object = scene.engine.root().AddChild("ExitManager");
  auto& exit = object.AddComponent<ExitScript>();
  exit.Clicker = &object.AddChild("Clicker").AddComponent<engine::AudioSource>();
  exit.Clicker->clip = std::make_shared<const engine::AudioClip>(
      engine::AudioClip{"click", "", std::chrono::milliseconds(250)});
  scene.engine.StartScene();

  exit.Cik();
  EXPECT_EQ(scene.engine.TakeSoundsStarted(), std::vector<std::string>{"Clicker"});
  scene.Frame(100'000);
  exit.Cik();  // the click again, from its start; the first wait still ends the game
  EXPECT_EQ(scene.engine.TakeSoundsStarted(), std::vector<std::string>{"Clicker"});
  scene.Frame(149'999);
  EXPECT_FALSE(scene.engine.application().quitRequested());
  scene.Frame(1);
  EXPECT_TRUE(scene.engine.application().quitRequested());
}

TEST(DelayedExitTest, TheExitButtonsOfTheScene) {
  for (const char* control : {"ExitButton", "ExitButton2"}) {
    testing::GameScene game(testing::PlainTable(3));
    game.Start();
    if (std::string(control) == "ExitButton2") {
      game.Find("MainMenuScene")->SetActive(false);
      game.Find("FinalScene")->SetActive(true);
    }
    ASSERT_TRUE(game.Press(control)) << control;
    game.Wait(0.05);
    EXPECT_FALSE(game.scene->engine.application().quitRequested());
    game.Wait(0.05);
    EXPECT_TRUE(game.scene->engine.application().quitRequested()) << "the click lasts 0.1 s";
  }
}

}  // namespace
}  // namespace qlx
