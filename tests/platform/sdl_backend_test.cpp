// The window back end in-process, on SDL's offscreen video driver: taps through a letterboxed
// viewport, and drawing only when the scene changed.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include "platform/engine/engine.hpp"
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
    options.scriptedClock = true;
    options.softwareRenderer = true;
    options.fontFile = std::string(QLX_BUILD_DATA) + "/Fonts/DejaVuSans.ttf";
    backend = std::make_unique<sdl::SdlBackend>(options);
    engine = std::make_unique<engine::Engine>(*backend, engine::EngineConfig{});
    engine->log().SetStderr(false);
    auto& camera = engine->root().AddChild("Main Camera").AddComponent<engine::Camera>();
    auto& fitting = camera.gameObject().AddComponent<CameraAspect>();
    fitting.MainCam = &camera;
    engine::SceneObject& canvas = engine->root().AddChild("Canvas");
    engine::SceneObject& object = canvas.AddChild("MainButton");
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.localPosition = {0, 150, 0};
    rect.sizeDelta = {420, 100};
    object.AddComponent<engine::Image>();
    button = &object.AddComponent<engine::Button>();
    label = &object.AddComponent<engine::Text>();
    label->text = "BEGIN";
    button->onClick.AddListener([this] { ++presses; });
    engine->StartScene();
    engine->RunFrame();
  }
  void TearDown() override {
    engine.reset();
    backend.reset();
  }

  void Click(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
    backend->Advance(16'666);
    engine->RunFrame();
  }

  std::unique_ptr<sdl::SdlBackend> backend;
  std::unique_ptr<engine::Engine> engine;
  engine::Button* button = nullptr;
  engine::Text* label = nullptr;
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

TEST_F(SdlBackendTest, DrawsOnlyWhenTheSceneChanged) {
  const int drawn = backend->framesPresented();
  for (int frame = 0; frame < 10; ++frame) {
    backend->Advance(16'666);
    engine->RunFrame();
  }
  EXPECT_EQ(backend->framesPresented(), drawn) << "an idle scene is not drawn again";
  label->text = "BAŞLA";
  backend->Advance(16'666);
  engine->RunFrame();
  EXPECT_EQ(backend->framesPresented(), drawn + 1);
}

}  // namespace
}  // namespace qlx
