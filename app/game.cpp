// Putting the game together: configuration, settings, services, scene; and the player's loop.
#include "app/game.hpp"

#include <chrono>

namespace qlx::app {

namespace {

// What comes before the services: the log file (so that settings errors reach it), then the
// settings: the shipped ones, the player's, then the file named on the command line.
GameSettings OpenLogAndReadSettings(engine::Engine& engine, const Options& options) {
  engine.log().OpenFile(engine.application().persistentDataPath() / "qlx-quiz.log");
  std::vector<std::string> errors;
  GameSettings settings;
  if (const auto shipped = engine.backend().ReadAsset("settings.toml", std::string::npos)) {
    ApplySettingsText(settings, "settings.toml (shipped)", *shipped, errors);
  }
  ApplySettingsFile(settings, engine.application().persistentDataPath() / "settings.toml", errors);
  if (options.settings) ApplySettingsFile(settings, *options.settings, errors);
  ApplyEnvironment(settings, errors);
  // Registered before anything can log it.
  engine.log().AddSecret(settings.tableServer.password);
  for (const std::string& error : errors)
    engine.log().Error(error);
  if (options.settings && !std::filesystem::exists(*options.settings)) {
    engine.log().Error("the settings file " + *options.settings + " does not exist");
  }
  return settings;
}

}  // namespace

engine::EngineConfig MakeConfig(const Options& options) {
  engine::EngineConfig config;
  config.application.version = QLX_VERSION;
  config.preferencesInDataFolder = true;
  if (options.dataDir) config.application.persistentDataPath = *options.dataDir;
  if (options.turkish) {
    config.application.systemLanguage =
        *options.turkish ? engine::SystemLanguage::Turkish : engine::SystemLanguage::English;
  }
  if (options.network) {
    config.application.networkReachable = [reachable = *options.network] { return reachable; };
  }
  config.seed =
      options.seed
          ? *options.seed
          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return config;
}

Game::Game(engine::Backend& backend, const Options& options, const CodeVersion& codeVersion)
    : engine_(backend, MakeConfig(options)),
      settings_(OpenLogAndReadSettings(engine_, options)),
      intents_(backend, engine_.log()),
      games_(engine_, engine_.application().persistentDataPath() / "leaderboard.sqlite",
             settings_.playerName),
      scene_(engine_) {
  scene::SceneOptions scene_options;
  scene_options.bank =
      options.bank == BankChoice::Builtin ? scene::Bank::Builtin : scene::Bank::Table;
  scene_options.codeVersion = codeVersion;
  scene_options.ftpClient = &ftp_;
  scene_options.tableServer = settings_.tableServer;
  scene_options.gamesClient = &games_;
  scene_options.leaderboardId = settings_.leaderboardId;
  scene_options.share = settings_.share;
  scene_options.intentBridge = &intents_;
  handles_ = scene::BuildScene(engine_, scene_options);
}

void Game::Start() {
  engine_.StartScene();
  engine_.RunFrame();
}

void RunPlayerLoop(engine::Backend& backend, engine::Engine& engine) {
  while (!backend.QuitRequested() && !engine.application().quitRequested()) {
    engine.RunFrame();
    // Posted answers want the next frame at once; a waiting routine at its deadline.
    const std::optional<engine::Micros> wake =
        engine.HasPosted() ? std::optional(backend.Now()) : engine.scheduler().NextWake();
    backend.WaitForInput(wake);
  }
}

}  // namespace qlx::app
