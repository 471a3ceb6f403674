// The window back end's frames in-process, on SDL's offscreen driver with the software renderer:
// the question screen of the real scene drawn in full, and the frame in which the background
// changes to a 1280x720 picture decoded ahead or not. bare_frame_bench makes the question
// frame's SDL calls without the game, and gives the floor of a clear and a present.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/layout.hpp"
#include "platform/engine/scripted_backend.hpp"
#include "platform/engine/widgets.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "scene/scene_builder.hpp"

namespace qlx {
namespace {

constexpr engine::Micros kFrame = 16'666;

// The game's scene on the window back end, on the question screen of a round: the background
// picture, the panels, the counter, a question without a picture and the four answers.
class QuestionScreen {
 public:
  QuestionScreen() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A driver SDL does not have: the first sound finds no device and the back end runs silent
    // from then on, on any machine (no audio thread, no device closed in the middle of a frame).
    ::setenv("SDL_AUDIODRIVER", "none", 1);
    sdl::WindowOptions options;
    options.softwareRenderer = true;
    options.assetRoot = QLX_BUILD_DATA;
    window_ = std::make_unique<sdl::SdlBackend>(options);
    backend_ = std::make_unique<engine::ScriptedBackend>(*window_);
    engine::EngineConfig config;
    config.application.persistentDataPath = "/nonexistent";
    config.application.systemLanguage = engine::SystemLanguage::English;
    config.application.networkReachable = [] { return false; };
    config.seed = 7;
    engine_ = std::make_unique<engine::Engine>(*backend_, config);
    engine_->log().SetStderr(false);
    scene_ = std::make_unique<engine::Scene>(*engine_);
    scene::SceneOptions scene_options;
    scene_options.bank = scene::Bank::Table;
    scene::BuildScene(*engine_, scene_options);
    engine_->StartScene();
    engine_->RunFrame();
    Press("MainButton", "Canvas");
    Frames(1'000'000);  // past the screen's fades
    // A question with a picture lays the panel out differently: answer until one without.
    for (int tries = 0; Object("QImage").activeSelf(); ++tries) {
      if (tries == 15) throw std::runtime_error("every question of the round has a picture");
      Press("AButton");
      Frames(1'500'000);
    }
  }

  sdl::SdlBackend& window() { return *window_; }
  engine::Engine& engine() { return *engine_; }
  engine::SceneObject& root() { return engine_->root(); }
  // The first object of that name, on the question screen unless `within` names another.
  engine::SceneObject& Object(const char* name, const char* within = "SoruScene") {
    engine::SceneObject* parent = root().Find(within);
    engine::SceneObject* object = parent != nullptr ? parent->Find(name) : nullptr;
    if (object == nullptr) throw std::runtime_error(std::string("the scene has no ") + name);
    return *object;
  }
  template <class T>
  T& Component(const char* name, const char* within = "SoruScene") {
    T* component = Object(name, within).GetComponent<T>();
    if (component == nullptr) throw std::runtime_error(std::string("nothing to draw in ") + name);
    return *component;
  }

 private:
  void Press(const char* name, const char* within = "SoruScene") {
    if (!engine::TapAtCentre(root(), Component<engine::Button>(name, within))) {
      throw std::runtime_error(std::string("the tap missed ") + name);
    }
  }
  void Frames(engine::Micros span) {
    for (engine::Micros t = 0; t < span; t += kFrame) {
      backend_->Advance(kFrame);
      engine_->RunFrame();
    }
  }

  // Destroyed in the reverse order: the scene before the engine before its back ends.
  std::unique_ptr<sdl::SdlBackend> window_;
  std::unique_ptr<engine::ScriptedBackend> backend_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Scene> scene_;
};

QuestionScreen& Game() {
  static QuestionScreen game;
  return game;
}

// Each iteration draws the whole frame: the counter moves by one canvas unit and back, which
// marks the scene changed and leaves every cached text, picture and fill in place.
void BM_QuestionFrame(benchmark::State& state) {
  QuestionScreen& game = Game();
  engine::RectTransform& counter = game.Component<engine::RectTransform>("SoruNumarasi");
  const engine::Vec3 shown = counter.localPosition;
  const engine::Vec3 other{shown.x + 1, shown.y, shown.z};
  const int presented = game.window().framesPresented();
  bool flip = false;
  for (auto _ : state) {
    counter.localPosition = (flip = !flip) ? other : shown;
    game.window().Draw(game.root());
  }
  if (game.window().framesPresented() - presented != state.iterations()) {
    state.SkipWithError("an iteration did not draw its frame");
  }
  counter.localPosition = shown;
  game.window().Draw(game.root());
}
BENCHMARK(BM_QuestionFrame)->Unit(benchmark::kMicrosecond);

// The same frame when a label's text changes between two values: the text cache keeps only what
// was drawn last, so each iteration renders the counter's text anew.
void BM_QuestionFrameNewCounterText(benchmark::State& state) {
  QuestionScreen& game = Game();
  engine::Text& counter = game.Component<engine::Text>("SoruNumarasi");
  const std::string shown = counter.text;
  const std::string other = shown == "2." ? "3." : "2.";
  const int presented = game.window().framesPresented();
  bool flip = false;
  for (auto _ : state) {
    counter.text = (flip = !flip) ? other : shown;
    game.window().Draw(game.root());
  }
  if (game.window().framesPresented() - presented != state.iterations()) {
    state.SkipWithError("an iteration did not draw its frame");
  }
  counter.text = shown;
  game.window().Draw(game.root());
}
BENCHMARK(BM_QuestionFrameNewCounterText)->Unit(benchmark::kMicrosecond);

// The frame in which the background changes to another of the round's 1280x720 pictures, timed
// alone (manual time). Prepared: PreparePicture first, as the round does at the reveal, then
// the decoder is given time and the idle frame it wakes; otherwise the frame reads and decodes
// the picture itself.
void BM_NewBackground(benchmark::State& state, bool prepared) {
  QuestionScreen& game = Game();
  engine::Image& background = game.Component<engine::Image>("Background");
  const engine::PictureRef shown = background.sprite;
  const std::vector<engine::PictureRef> pictures =
      game.engine().resources().LoadPictures("Images/FanartBG");
  if (pictures.size() < 2) {
    state.SkipWithError("fewer than two background pictures");
    return;
  }
  // Every picture drawn once, then the first one: nothing else is held or waits decoded, so a
  // picture is new to the back end until this benchmark prepares it.
  for (const engine::PictureRef& picture : pictures) {
    background.sprite = picture;
    game.window().Draw(game.root());
  }
  background.sprite = pictures[0];
  game.window().Draw(game.root());
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    next = (next + 1) % pictures.size();
    const engine::PictureRef& picture = pictures[next];
    if (prepared) {
      game.window().PreparePicture(*picture);
      // A 1280x720 picture decodes in 10-15 ms here: the reveal's second leaves far more.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      // The decoder's word wakes the game's loop for a frame in which nothing has changed: the
      // picture becomes a texture there, in the reveal's idle time.
      game.window().Draw(game.root());
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    background.sprite = picture;
    game.window().Draw(game.root());
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  background.sprite = shown;
  game.window().Draw(game.root());
}
BENCHMARK_CAPTURE(BM_NewBackground, prepared, true)
    ->UseManualTime()
    ->Iterations(24)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NewBackground, not_prepared, false)
    ->UseManualTime()
    ->Iterations(24)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qlx

BENCHMARK_MAIN();
