#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/automation.hpp"
#include "app/build_stamp.hpp"
#include "app/desktop_platform.hpp"
#include "app/options.hpp"
#include "app/settings.hpp"
#include "platform/ftp/curl_ftp_client.hpp"
#include "platform/games/sqlite_games_client.hpp"
#include "platform/headless/headless_backend.hpp"
#include "scene/scene_builder.hpp"

namespace {

using namespace qlx;

class HeadlessHost final : public app::ScriptHost {
 public:
  HeadlessHost(headless::HeadlessBackend& backend, engine::Engine& engine,
               scene::SceneHandles handles)
      : backend_(backend), engine_(engine), handles_(std::move(handles)) {}

  void Frame(engine::Micros step) override {
    backend_.Advance(step);
    engine_.RunFrame();
  }
  void QueueBackKey() override { backend_.QueueKey(engine::KeyCode::Escape); }
  std::string Shot(const std::string&) override {
    return "shot needs the window: run without --headless";
  }
  engine::Engine& engine() override { return engine_; }
  const scene::SceneHandles& handles() override { return handles_; }

 private:
  headless::HeadlessBackend& backend_;
  engine::Engine& engine_;
  scene::SceneHandles handles_;
};

engine::EngineConfig MakeConfig(const app::Options& options) {
  engine::EngineConfig config;
  const std::filesystem::path data_dir =
      options.dataDir ? std::filesystem::path(*options.dataDir) : app::DefaultDataDir();
  config.application.persistentDataPath = data_dir;
  config.application.version = QLX_VERSION;
  if (options.turkish) {
    config.application.systemLanguage =
        *options.turkish ? engine::SystemLanguage::Turkish : engine::SystemLanguage::English;
  } else {
    config.application.systemLanguage = app::SystemLanguageFromEnvironment();
  }
  if (options.network) {
    const bool reachable = *options.network;
    config.application.networkReachable = [reachable] { return reachable; };
  } else {
    config.application.networkReachable = &app::NetworkInterfaceUp;
  }
  config.resourceRoot = app::ResourceRootBesideProgram();
  config.preferencesFile = data_dir / "prefs.json";
  config.seed =
      options.seed
          ? *options.seed
          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return config;
}

// The shipped settings, then the player's, then the file named on the command line.
app::GameSettings ReadSettings(engine::Engine& engine, const app::Options& options) {
  std::vector<std::filesystem::path> files = {
      engine.resources().root() / "settings.toml",
      engine.application().persistentDataPath() / "settings.toml"};
  if (options.settings) files.emplace_back(*options.settings);
  std::vector<std::string> errors;
  app::GameSettings settings = app::LoadSettings(files, errors);
  app::ApplyEnvironment(settings);
  // Registered before anything can log it.
  engine.log().AddSecret(settings.tableServer.password);
  for (const std::string& error : errors)
    engine.log().Error(error);
  if (options.settings && !std::filesystem::exists(*options.settings)) {
    engine.log().Error("the settings file " + *options.settings + " does not exist");
  }
  return settings;
}

int RunHeadless(const app::Options& options) {
  headless::HeadlessBackend backend;
  engine::Engine engine(backend, MakeConfig(options));
  engine.log().OpenFile(engine.application().persistentDataPath() / "qlx-quiz.log");
  const app::GameSettings settings = ReadSettings(engine, options);
  ftp::CurlClient ftp_client;
  scene::SceneOptions scene_options;
  scene_options.bank =
      options.bank == app::BankChoice::Builtin ? scene::Bank::Builtin : scene::Bank::Table;
  scene_options.screenWidth = options.screenWidth;
  scene_options.screenHeight = options.screenHeight;
  scene_options.codeVersion = app::BuildCodeVersion();
  scene_options.ftpClient = &ftp_client;
  scene_options.tableServer = settings.tableServer;
  games::SqliteClient games_client(engine,
                                   engine.application().persistentDataPath() / "leaderboard.sqlite",
                                   settings.playerName);
  scene_options.gamesClient = &games_client;
  scene_options.leaderboardId = settings.leaderboardId;
  scene::SceneHandles handles = scene::BuildScene(engine, scene_options);
  engine.StartScene();
  engine.RunFrame();  // the first frame, at time 0
  if (!options.script) return 0;
  HeadlessHost host(backend, engine, std::move(handles));
  try {
    if (*options.script == "-") {
      app::RunScript(std::cin, "<stdin>", host, std::cout);
    } else {
      std::ifstream file(*options.script);
      if (!file) {
        std::cerr << "qlx-quiz: cannot read the script " << *options.script << "\n";
        return 2;
      }
      app::RunScript(file, *options.script, host, std::cout);
    }
  } catch (const app::ScriptError& e) {
    std::cerr << "qlx-quiz: " << e.what() << "\n";
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  try {
    options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const app::UsageError& e) {
    std::cerr << "qlx-quiz: " << e.what() << "\n" << app::UsageText();
    return 2;
  }
  if (options.help) {
    std::cout << app::UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "qlx-quiz " << QLX_VERSION << "\n";
    return 0;
  }
  if (!options.headless) {
    std::cerr << "qlx-quiz: this build has no window back end yet; run with --headless\n";
    return 2;
  }
  return RunHeadless(options);
}
