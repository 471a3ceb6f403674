// The game on a back end: the engine, the platform services its scene uses, and the scene.
#pragma once

#include <string>

#include "app/options.hpp"
#include "app/settings.hpp"
#include "platform/desktop/desktop_intent_bridge.hpp"
#include "platform/engine/engine.hpp"
#include "platform/ftp/curl_ftp_client.hpp"
#include "platform/games/sqlite_games_client.hpp"
#include "scene/scene_builder.hpp"
#include "screens/code_version.hpp"

namespace qlx::app {

// The engine configuration that the command line asks for.
engine::EngineConfig MakeConfig(const Options& options);

// The whole game on one back end, ready to start.
class Game {
 public:
  Game(engine::Backend& backend, const Options& options, const CodeVersion& codeVersion);

  // The scene starts, and its first frame runs at time 0.
  void Start();

  engine::Engine& engine() { return engine_; }
  const scene::SceneHandles& handles() const { return handles_; }

 private:
  // In the order that destroys users first: the scene goes first, then the services its
  // components call, then the engine that everything posts to.
  engine::Engine engine_;
  GameSettings settings_;
  desktop::DesktopIntentBridge intents_;
  ftp::CurlClient ftp_;
  games::SqliteClient games_;
  engine::Scene scene_;
  scene::SceneHandles handles_;
};

// The player's loop: a frame, then sleep until input or until a routine is due, until the
// player or the game quits. An idle menu waits in the back end and draws nothing.
void RunPlayerLoop(engine::Backend& backend, engine::Engine& engine);

}  // namespace qlx::app
