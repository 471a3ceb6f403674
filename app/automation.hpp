#pragma once

#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/engine/engine.hpp"
#include "scene/scene_builder.hpp"

namespace qlx::app {

// One frame of the automation scripts: 1/60 s, rounded down to whole microseconds.
inline constexpr engine::Micros kScriptFrame = 16'666;

// The state of the running game as the automation dump reports it.
nlohmann::json DumpState(engine::Engine& engine, const scene::SceneHandles& handles);

// What a script drives: the headless back end, or the real window.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Engine time moves on by `step`, then one frame runs.
  virtual void Frame(engine::Micros step) = 0;
  virtual void QueueBackKey() = 0;
  // Saves a picture of the window; an error message when the back end has no window.
  virtual std::string Shot(const std::string& file) = 0;
  virtual engine::Engine& engine() = 0;
  virtual const scene::SceneHandles& handles() = 0;
};

// A script line the runner cannot carry out.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs the script line by line as it arrives, so that a program on the other end of a pipe can
// read each dump before it writes the next command. Stops early when the game quits. Throws
// ScriptError naming the line (`source:line: …`).
void RunScript(std::istream& script, const std::string& source, ScriptHost& host,
               std::ostream& out);

}  // namespace qlx::app
