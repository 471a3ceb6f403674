// qlx-quiz: the game. It builds the one scene on the window back end, or on the headless one
// with --headless, and runs it: frame by frame for a player, or as a script says.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/automation.hpp"
#include "app/build_stamp.hpp"
#include "app/desktop_platform.hpp"
#include "app/options.hpp"
#include "app/settings.hpp"
#include "platform/android/desktop_intent_bridge.hpp"
#include "platform/ftp/curl_ftp_client.hpp"
#include "platform/games/sqlite_games_client.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "scene/scene_builder.hpp"

namespace {

using namespace qlx;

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

// The engine with the game's scene and the platform services it uses, on either back end.
struct Game {
  Game(engine::Backend& backend, const app::Options& options,
       android::DesktopIntentBridge::Clipboard clipboard = {})
      : engine(backend, MakeConfig(options)), intents(engine.log(), std::move(clipboard)) {
    engine.log().OpenFile(engine.application().persistentDataPath() / "qlx-quiz.log");
    const app::GameSettings settings = ReadSettings(engine, options);
    games = std::make_unique<games::SqliteClient>(
        engine, engine.application().persistentDataPath() / "leaderboard.sqlite",
        settings.playerName);
    scene::SceneOptions scene_options;
    scene_options.bank =
        options.bank == app::BankChoice::Builtin ? scene::Bank::Builtin : scene::Bank::Table;
    scene_options.screenWidth = options.screenWidth;
    scene_options.screenHeight = options.screenHeight;
    scene_options.codeVersion = app::BuildCodeVersion();
    scene_options.ftpClient = &ftp;
    scene_options.tableServer = settings.tableServer;
    scene_options.gamesClient = games.get();
    scene_options.leaderboardId = settings.leaderboardId;
    scene_options.share = settings.share;
    scene_options.intentBridge = &intents;
    handles = scene::BuildScene(engine, scene_options);
  }
  // The scene starts, and its first frame runs at time 0.
  void Start() {
    engine.StartScene();
    engine.RunFrame();
  }

  engine::Engine engine;
  android::DesktopIntentBridge intents;
  ftp::CurlClient ftp;
  std::unique_ptr<games::SqliteClient> games;
  scene::SceneHandles handles;
};

// What a script drives, on either back end: both move time and press keys when told.
template <class Window>
class Host final : public app::ScriptHost {
 public:
  Host(Window& backend, Game& game) : backend_(backend), game_(game) {}
  void Frame(engine::Micros step) override {
    backend_.Advance(step);
    game_.engine.RunFrame();
  }
  void QueueBackKey() override { backend_.QueueKey(engine::KeyCode::Escape); }
  std::string Shot(const std::string& file) override {
    if constexpr (requires { backend_.SaveShot(game_.engine.root(), file); }) {
      return backend_.SaveShot(game_.engine.root(), file);
    } else {
      return "shot needs the window: run without --headless";
    }
  }
  engine::Engine& engine() override { return game_.engine; }
  const scene::SceneHandles& handles() override { return game_.handles; }

 private:
  Window& backend_;
  Game& game_;
};

int RunScriptOn(app::ScriptHost& host, const std::string& script) {
  try {
    if (script == "-") {
      app::RunScript(std::cin, "<stdin>", host, std::cout);
    } else {
      std::ifstream file(script);
      if (!file) {
        std::cerr << "qlx-quiz: cannot read the script " << script << "\n";
        return 2;
      }
      app::RunScript(file, script, host, std::cout);
    }
  } catch (const app::ScriptError& e) {
    std::cerr << "qlx-quiz: " << e.what() << "\n";
    return 2;
  }
  return 0;
}

int RunHeadless(const app::Options& options) {
  headless::HeadlessBackend backend;
  backend.SetScreen(options.screenWidth, options.screenHeight);
  Game game(backend, options);
  game.Start();
  if (!options.script) return 0;
  Host host(backend, game);
  return RunScriptOn(host, *options.script);
}

// The player's loop: a frame, then sleep until input or until a routine is due. An idle menu
// waits in the event queue and draws nothing.
void PlayerLoop(sdl::SdlBackend& backend, engine::Engine& engine) {
  while (!backend.closeRequested() && !engine.application().quitRequested()) {
    engine.RunFrame();
    int timeout_ms = 1000;
    if (engine.HasPosted()) {
      timeout_ms = 0;
    } else if (const auto wake = engine.scheduler().NextWake()) {
      const engine::Micros wait = *wake - backend.Now();
      timeout_ms = static_cast<int>(std::clamp<engine::Micros>((wait + 999) / 1000, 0, 1000));
    }
    if (timeout_ms > 0) backend.WaitForEvents(timeout_ms);
  }
}

int RunWindow(const app::Options& options) {
  sdl::WindowOptions window;
  window.width = options.screenWidth;
  window.height = options.screenHeight;
  window.fontFile = app::ResourceRootBesideProgram() / "Fonts" / "DejaVuSans.ttf";
  window.scriptedClock = options.script.has_value();
  // SDL's software renderer starts in a third of the time with a third of the memory (no GL
  // context), and a quiz that draws only on change needs nothing faster. QLX_RENDERER=accelerated
  // asks for the GPU.
  const char* renderer = std::getenv("QLX_RENDERER");
  window.softwareRenderer = renderer == nullptr || std::string(renderer) != "accelerated";
  std::unique_ptr<sdl::SdlBackend> backend;
  try {
    backend = std::make_unique<sdl::SdlBackend>(window);
  } catch (const std::exception& e) {
    std::cerr << "qlx-quiz: " << e.what() << " (try --headless)\n";
    return 1;
  }
  sdl::SdlBackend& window_backend = *backend;
  Game game(*backend, options, [&window_backend](const std::string& text) {
    return window_backend.SetClipboardText(text);
  });
  backend->AttachLog(game.engine.log());
  // In a scripted run nobody is there to close a dialog: the standings go to the log.
  if (!options.script) {
    game.games->SetStandingsView(
        [&window_backend](const std::string& title, const std::string& text) {
          window_backend.ShowMessage(title, text);
        });
  }
  game.Start();
  if (options.script) {
    Host host(*backend, game);
    return RunScriptOn(host, *options.script);
  }
  PlayerLoop(*backend, game.engine);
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
  return options.headless ? RunHeadless(options) : RunWindow(options);
}
