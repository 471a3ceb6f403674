// The program: picks the back end (window or headless), builds the game on it and runs it, frame
// by frame for a player or as a script says.
#include "app/program.hpp"

#include <fstream>
#include <iostream>
#include <memory>

#include "app/automation.hpp"
#include "app/game.hpp"
#include "app/modules.hpp"
#include "app/options.hpp"
#include "platform/desktop/desktop_services.hpp"
#include "platform/engine/scripted_backend.hpp"
#include "platform/headless/headless_backend.hpp"

namespace qlx::app {

namespace {

int RunScriptFile(const std::string& script, engine::ScriptedBackend& backend, Game& game) {
  try {
    if (script == "-") {
      RunScript(std::cin, "<stdin>", backend, game.engine(), game.handles(), std::cout);
    } else {
      std::error_code ec;
      if (std::filesystem::is_directory(script, ec)) {
        std::cerr << "qlx-quiz: the script " << script << " is a folder, not a file\n";
        return 2;
      }
      std::ifstream file(script);
      if (!file) {
        std::cerr << "qlx-quiz: cannot read the script " << script << "\n";
        return 2;
      }
      RunScript(file, script, backend, game.engine(), game.handles(), std::cout);
    }
  } catch (const ScriptError& e) {
    std::cerr << "qlx-quiz: " << e.what() << "\n";
    return 2;
  } catch (const OutputError& e) {
    std::cerr << "qlx-quiz: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

// The game on a back end: scripted (its time and input from the script), or played.
int Run(engine::Backend& backend, const Options& options, const CodeVersion& codeVersion) {
  if (options.script) {
    engine::ScriptedBackend scripted(backend);
    Game game(scripted, options, codeVersion);
    scripted.AttachLog(game.engine().log());
    game.Start();
    return RunScriptFile(*options.script, scripted, game);
  }
  Game game(backend, options, codeVersion);
  backend.AttachLog(game.engine().log());
  game.Start();
  RunPlayerLoop(backend, game.engine());
  return 0;
}

std::unique_ptr<engine::Backend> MakeBackend(const Options& options) {
  const std::filesystem::path assets = desktop::AssetRootBesideProgram();
  if (options.headless) {
    auto headless = std::make_unique<headless::HeadlessBackend>(assets);
    headless->SetScreen(options.screenWidth, options.screenHeight);
    return headless;
  }
  sdl::WindowOptions window;
  window.width = options.screenWidth;
  window.height = options.screenHeight;
  window.assetRoot = assets;
  // SDL's software renderer starts in a third of the time with a third of the memory (no GL
  // context), and a quiz that draws only on change needs nothing faster. QLX_RENDERER=accelerated
  // asks for the GPU.
  const char* renderer = std::getenv("QLX_RENDERER");
  window.softwareRenderer = renderer == nullptr || std::string(renderer) != "accelerated";
  return OpenWindow(window);
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, const CodeVersion& codeVersion) {
  Options options;
  try {
    options = ParseOptions(args);
  } catch (const UsageError& e) {
    std::cerr << "qlx-quiz: " << e.what() << "\n" << UsageText();
    return 2;
  }
  if (options.help || options.version) {
    std::cout << (options.help ? UsageText() : "qlx-quiz " QLX_VERSION "\n") << std::flush;
    if (!std::cout) {
      std::cerr << "qlx-quiz: cannot write to standard output\n";
      return 1;
    }
    return 0;
  }
  std::unique_ptr<engine::Backend> backend;
  try {
    backend = MakeBackend(options);
  } catch (const std::exception& e) {
    std::cerr << "qlx-quiz: " << e.what() << (options.headless ? "" : " (try --headless)") << "\n";
    return 1;
  }
  return Run(*backend, options, codeVersion);
}

}  // namespace qlx::app
