// An engine and its scene on the headless back end, with scripted time and a captured log.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/scripted_backend.hpp"
#include "platform/headless/headless_backend.hpp"

namespace qlx::testing {

// An engine on the headless back end whose log lines are kept for the test to read, and whose
// time the test moves. Its data folder is a folder of its own, never the player's.
struct HeadlessScene {
  explicit HeadlessScene(engine::EngineConfig config = {},
                         std::filesystem::path assets = QLX_BUILD_DATA)
      : headless(std::move(assets)), engine(backend, WithOwnDataFolder(std::move(config))) {
    engine.log().SetStderr(false);
    engine.log().AddSink([this](engine::LogLevel level, const std::string& line) {
      (level == engine::LogLevel::Error ? errors : infos).push_back(line);
    });
  }

  // Moves time on by `micros` and runs one frame.
  void Frame(engine::Micros micros) {
    backend.Advance(micros);
    engine.RunFrame();
  }

  headless::HeadlessBackend headless;
  engine::ScriptedBackend backend{headless};
  engine::Engine engine;
  engine::Scene stage{engine};
  std::vector<std::string> infos;
  std::vector<std::string> errors;

 private:
  static engine::EngineConfig WithOwnDataFolder(engine::EngineConfig config) {
    if (!config.application.persistentDataPath) {
      config.application.persistentDataPath =
          std::filesystem::temp_directory_path() / ("qlx-test-data-" + std::to_string(::getpid()));
    }
    return config;
  }
};

}  // namespace qlx::testing
