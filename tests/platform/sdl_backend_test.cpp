// The window back end in-process, on SDL's offscreen video driver: taps through a letterboxed
// viewport, and drawing exactly when the scene changed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include <functional>
#include <memory>

#include "platform/engine/engine.hpp"
#include "platform/engine/scripted_backend.hpp"
#include "platform/engine/widgets.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "screens/camera_aspect.hpp"

namespace qlx {
namespace {

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl::WindowOptions options;
    options.width = 1024;  // 4:3: bars of 96 pixels above and below the 16:9 canvas
    options.height = 768;
    options.softwareRenderer = true;
    options.assetRoot = QLX_BUILD_DATA;
    window = std::make_unique<sdl::SdlBackend>(options);
    backend = std::make_unique<engine::ScriptedBackend>(*window);
    engine::EngineConfig config;
    config.application.persistentDataPath = "/nonexistent";
    engine = std::make_unique<engine::Engine>(*backend, config);
    scene = std::make_unique<engine::Scene>(*engine);
    engine->log().SetStderr(false);
    auto& camera = engine->root().AddChild("Main Camera").AddComponent<engine::Camera>();
    auto& fitting = camera.gameObject().AddComponent<CameraAspect>();
    fitting.MainCam = &camera;
    engine::SceneObject& canvas = engine->root().AddChild("Canvas");
    engine::SceneObject& object = canvas.AddChild("MainButton");
    rect = &object.AddComponent<engine::RectTransform>();
    rect->localPosition = engine::Vec3{0, 150, 0};
    rect->sizeDelta = engine::Vec2{420, 100};
    image = &object.AddComponent<engine::Image>();
    button = &object.AddComponent<engine::Button>();
    label = &object.AddComponent<engine::Text>();
    label->text = "BEGIN";
    counting = button->onClick.AddListener([this] { ++presses; });
    engine->StartScene();
    engine->RunFrame();
  }
  void TearDown() override {
    scene.reset();
    engine.reset();
    backend.reset();
    window.reset();
  }

  void Frame() {
    backend->Advance(16'666);
    engine->RunFrame();
  }
  // The player's mouse: SDL events read by the window back end, handed on to the frame.
  void Mouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
      event.motion.x = x;
      event.motion.y = y;
    } else {
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = x;
      event.button.y = y;
    }
    SDL_PushEvent(&event);
    engine::Input input;
    window->PollInput(input);
    for (const engine::PointerEvent& pointer : input.pointer())
      backend->QueuePointer(pointer);
    Frame();
  }
  void Click(int x, int y) {
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    Mouse(SDL_MOUSEBUTTONUP, x, y);
  }

  std::unique_ptr<sdl::SdlBackend> window;
  std::unique_ptr<engine::ScriptedBackend> backend;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::Scene> scene;
  engine::RectTransform* rect = nullptr;
  engine::Image* image = nullptr;
  engine::Button* button = nullptr;
  engine::Text* label = nullptr;
  engine::Connection counting;
  int presses = 0;
};

TEST_F(SdlBackendTest, TapsAreMappedThroughTheLetterboxedViewport) {
  // The canvas is 1024x576 at y 96: its centre (0, 150) lies at (512, 96 + 288 - 150 * 0.8).
  Click(512, 264);
  EXPECT_EQ(presses, 1);
  Click(512 + 200 * 0.8 - 4, 264);  // near the button's right edge
  EXPECT_EQ(presses, 2);
  Click(512 + 220 * 0.8, 264);  // beside it
  Click(512, 40);               // in the bar above
  EXPECT_EQ(presses, 2);
}

// Every drawn change is drawn, and nothing else is: the changes that a hand-picked hash of the
// scene once missed (a move of (+7, -1), a font size, bold) among them.
TEST_F(SdlBackendTest, DrawsExactlyWhenTheSceneChanged) {
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const Case cases[] = {
      {"the label's text", [this] { label->text = "BAŞLA"; }},
      {"a move of (+7, -1)",
       [this] {
         rect->localPosition = engine::Vec3{7, 149, 0};
       }},
      {"the font size", [this] { label->fontSize = 30.0f; }},
      {"bold", [this] { label->bold = true; }},
      {"the image's colour", [this] { image->color = engine::kGreen; }},
      {"the size",
       [this] {
         rect->sizeDelta = engine::Vec2{400, 100};
       }},
      {"hiding the object", [this] { button->gameObject().SetActive(false); }},
      {"showing it again", [this] { button->gameObject().SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    for (int frame = 0; frame < 3; ++frame)
      Frame();
    const int drawn = window->framesPresented();
    Frame();
    EXPECT_EQ(window->framesPresented(), drawn) << "an idle scene is not drawn again";
    c.apply();
    Frame();
    EXPECT_EQ(window->framesPresented(), drawn + 1);
  }
  // Writing the value a field already has changes nothing.
  const int drawn = window->framesPresented();
  label->text = "BAŞLA";
  label->bold = true;
  Frame();
  EXPECT_EQ(window->framesPresented(), drawn);
}

}  // namespace
}  // namespace qlx
