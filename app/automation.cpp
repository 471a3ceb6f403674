#include "app/automation.hpp"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/engine/widgets.hpp"
#include "state/language_state.hpp"
#include "state/pause_flag.hpp"
#include "state/score_state.hpp"

namespace qlx::app {

namespace {

// Four decimals: enough for any colour a screen shows, and free of float noise (0.2, not
// 0.20000000298).
double Channel(float v) {
  return std::round(static_cast<double>(v) * 1e4) / 1e4;
}

nlohmann::json ColorJson(const engine::Color& c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

bool ParseSeconds(const std::string& text, double& seconds) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(seconds) &&
         seconds >= 0 && seconds <= 24 * 3600;
}

}  // namespace

nlohmann::json DumpState(engine::Engine& engine, const scene::SceneHandles& handles) {
  nlohmann::json shown = nlohmann::json::array();
  for (const engine::SceneObject* screen : handles.screens) {
    if (screen->activeInHierarchy()) shown.push_back(screen->name());
  }
  nlohmann::json labels = nlohmann::json::object();
  nlohmann::json buttons = nlohmann::json::object();
  nlohmann::json toggles = nlohmann::json::object();
  nlohmann::json images = nlohmann::json::object();
  engine.root().ForEachDepthFirst([&](engine::SceneObject& object) {
    for (const auto& component : object.components()) {
      if (const auto* text = dynamic_cast<const engine::Text*>(component.get())) {
        labels[text->name()] = text->text;
      } else if (const auto* button = dynamic_cast<const engine::Button*>(component.get())) {
        buttons[button->name()] = {{"interactable", button->interactable}};
      } else if (const auto* toggle = dynamic_cast<const engine::Toggle*>(component.get())) {
        toggles[toggle->name()] = toggle->isOn;
      } else if (const auto* image = dynamic_cast<const engine::Image*>(component.get())) {
        images[image->name()] = {
            {"color", ColorJson(image->color)},
            {"picture", image->sprite ? nlohmann::json(image->sprite->name) : nlohmann::json()},
            {"shown", object.activeInHierarchy()}};
      }
    }
  });
  const scene::BankCounters counters =
      handles.counters ? handles.counters() : scene::BankCounters{};
  nlohmann::json state = {{"CorrectAnswer", skorScript::CorrectAnswer()},
                          {"Score", skorScript::Score()},
                          {"TotalScore", skorScript::TotalScore()},
                          {"LangTR", TriggerScript::LangTR()},
                          {"Paused", PauseFlag::Paused()},
                          {"SoruSayisi", counters.SoruSayisi},
                          {"SoruIndex", counters.SoruIndex},
                          {"UsedIndex", counters.UsedIndex}};
  nlohmann::json prefs = nlohmann::json::object();
  for (const auto& [key, value] : engine.prefs().values())
    prefs[key] = value;
  return {{"time", engine.time()},
          {"quit", engine.application().quitRequested()},
          {"shown", shown},
          {"labels", labels},
          {"buttons", buttons},
          {"toggles", toggles},
          {"images", images},
          {"state", state},
          {"prefs", prefs},
          {"sounds", engine.TakeSoundsStarted()},
          {"opened", engine.application().TakeOpened()}};
}

void RunScript(std::istream& script, const std::string& source, ScriptHost& host,
               std::ostream& out) {
  std::string raw;
  int line_number = 0;
  while (!host.engine().application().quitRequested() && std::getline(script, raw)) {
    ++line_number;
    const auto fail = [&](const std::string& message) {
      throw ScriptError(source + ":" + std::to_string(line_number) + ": " + message);
    };
    const std::string line = Trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string command, argument, extra;
    words >> command >> argument;
    std::getline(words, extra);
    extra = Trim(extra);
    const auto expect_argument = [&](const char* what) {
      if (argument.empty()) fail(command + " needs " + what);
      if (!extra.empty()) fail("unexpected \"" + extra + "\" after " + command + " " + argument);
    };
    engine::Engine& engine = host.engine();
    if (command == "press") {
      expect_argument("the name of a control");
      engine::SceneObject* object = engine.root().Find(argument);
      engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
      if (button == nullptr) fail("there is no control named \"" + argument + "\"");
      engine.Guarded("error in the press of " + argument, [button] { button->Tap(); });
    } else if (command == "key") {
      expect_argument("a key (back)");
      if (argument != "back") fail("unknown key \"" + argument + "\" (only back is known)");
      host.QueueBackKey();
    } else if (command == "wait") {
      expect_argument("a number of seconds");
      double seconds = 0;
      if (!ParseSeconds(argument, seconds)) fail("\"" + argument + "\" is not a number of seconds");
      for (engine::Micros left = engine::SecondsToMicros(seconds); left > 0;) {
        const engine::Micros step = std::min(left, kScriptFrame);
        host.Frame(step);
        left -= step;
        if (engine.application().quitRequested()) break;
      }
    } else if (command == "frame" || command == "dump") {
      if (!argument.empty()) fail("unexpected \"" + argument + "\" after " + command);
      if (command == "frame") {
        host.Frame(kScriptFrame);
      } else {
        out << DumpState(engine, host.handles()).dump() << std::endl;  // endl: flushed at once
      }
    } else if (command == "shot") {
      expect_argument("a file name");
      if (const std::string error = host.Shot(argument); !error.empty()) fail(error);
    } else {
      fail("unknown command \"" + command + "\" (press, key back, wait, frame, dump, shot)");
    }
  }
}

}  // namespace qlx::app
