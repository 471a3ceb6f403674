// The automation interface: running a script against the game and dumping its state.
#pragma once

#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/engine/scripted_backend.hpp"
#include "scene/scene_builder.hpp"

namespace qlx::app {

// One frame of the automation scripts: 1/60 s, rounded down to whole microseconds.
inline constexpr engine::Micros kScriptFrame = 16'666;

// The state of the running game as the automation dump reports it.
nlohmann::json DumpState(engine::Engine& engine, const scene::SceneHandles& handles);

// A script line the runner cannot carry out.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The dump could not be written out.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest script line the runner reads.
inline constexpr std::size_t kMaxScriptLine = 4096;

// Runs the script line by line as it arrives, so that a program on the other end of a pipe can
// read each dump before it writes the next command. Stops early when the game quits. Throws
// ScriptError naming the line (`source:line: …`).
void RunScript(std::istream& script, const std::string& source, engine::ScriptedBackend& backend,
               engine::Engine& engine, const scene::SceneHandles& handles, std::ostream& out);

}  // namespace qlx::app
