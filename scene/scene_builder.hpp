#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/android/intent_bridge.hpp"
#include "platform/engine/engine.hpp"
#include "platform/ftp/ftp_client.hpp"
#include "platform/games/games_client.hpp"
#include "quiz/table_server.hpp"
#include "screens/code_version.hpp"
#include "services/share.hpp"

namespace qlx::scene {

enum class Bank { Table, Builtin };

// The counters of the quiz controller that the scene carries.
struct BankCounters {
  std::int32_t SoruSayisi = 0;
  std::int32_t SoruIndex = 0;
  std::vector<std::int32_t> UsedIndex;
};

// What the rest of the program needs to know about the scene once it is built.
struct SceneHandles {
  // The screens and the overlay, in scene order.
  std::vector<engine::SceneObject*> screens;
  std::function<BankCounters()> counters;
};

struct SceneOptions {
  Bank bank = Bank::Table;
  int screenWidth = 1280;
  int screenHeight = 720;
  CodeVersion codeVersion;
  ftp::Client* ftpClient = nullptr;
  TableServer tableServer;
  games::Client* gamesClient = nullptr;  // no leaderboard without one
  std::string leaderboardId = "leaderboard";
  ShareSettings share;
  android::IntentBridge* intentBridge = nullptr;  // no share sheet without one
};

// Creates every object and widget of the game's one scene, lays it out and binds its controls.
SceneHandles BuildScene(engine::Engine& engine, const SceneOptions& options);

}  // namespace qlx::scene
