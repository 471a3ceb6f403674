#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/headless/headless_backend.hpp"

namespace qlx::testing {

// An engine on the headless back end whose log lines are kept for the test to read, and whose
// time the test moves.
struct HeadlessScene {
  explicit HeadlessScene(engine::EngineConfig config = {}) : engine(backend, std::move(config)) {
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

  headless::HeadlessBackend backend;
  engine::Engine engine;
  std::vector<std::string> infos;
  std::vector<std::string> errors;
};

}  // namespace qlx::testing
