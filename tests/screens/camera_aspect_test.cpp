// Camera fitting: the worked values and a resized window.
#include <gtest/gtest.h>

#include "screens/camera_aspect.hpp"
#include "tests/support/headless_scene.hpp"

namespace qlx {
namespace {

struct Fitted {
  testing::HeadlessScene scene;
  engine::Camera* main = nullptr;
  engine::Camera* bars = nullptr;
  engine::CanvasScaler* canvas = nullptr;
  CameraAspect* fitting = nullptr;

  explicit Fitted(int width, int height, bool with_canvas = true) {
    scene.headless.SetScreen(width, height);
    bars = &scene.engine.root().AddChild("Background Camera").AddComponent<engine::Camera>();
    engine::SceneObject& camera = scene.engine.root().AddChild("Main Camera");
    main = &camera.AddComponent<engine::Camera>();
    canvas = &scene.engine.root().AddChild("Canvas").AddComponent<engine::CanvasScaler>();
    fitting = &camera.AddComponent<CameraAspect>();
    fitting->MainCam = main;
    fitting->BackgroundCam = bars;
    if (with_canvas) fitting->Canvases = {canvas};
    scene.engine.StartScene();
  }
};

TEST(CameraAspectTest, TheWorkedValues) {
  struct Case {
    int w, h;
    engine::Rect viewport;
    float match;
    bool bars;
  };
  const engine::Rect whole{};
  for (const Case& c : {Case{1920, 1080, whole, 0.5f, false}, Case{1280, 720, whole, 0.5f, false},
                        Case{1024, 768, {0, 0.125f, 1, 0.75f}, 0, true},
                        Case{800, 480, {0, 0.03125f, 1, 0.9375f}, 0, true},
                        Case{2160, 1080, {0.0555556f, 0, 0.8888889f, 1}, 1, true},
                        Case{2340, 1080, {0.0897436f, 0, 0.8205128f, 1}, 1, true},
                        Case{854, 480, {0.00039f, 0, 0.9992193f, 1}, 1, true}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Fitted f(c.w, c.h);
    EXPECT_NEAR(f.main->rect->x, c.viewport.x, 1e-5);
    EXPECT_NEAR(f.main->rect->y, c.viewport.y, 1e-6);
    EXPECT_NEAR(f.main->rect->width, c.viewport.width, 1e-6);
    EXPECT_NEAR(f.main->rect->height, c.viewport.height, 1e-6);
    EXPECT_EQ(f.canvas->matchWidthOrHeight, c.match);
    EXPECT_EQ(f.bars->gameObject().activeSelf(), c.bars);
  }
}

TEST(CameraAspectTest, AnExactScreenLeavesTheScenesViewportAndNoCanvasesOnlyTheCameras) {
  testing::HeadlessScene scene;
  scene.headless.SetScreen(1920, 1080);
  auto& camera = scene.engine.root().AddChild("Main Camera").AddComponent<engine::Camera>();
  camera.rect = {0.1f, 0.1f, 0.5f, 0.5f};
  auto& fitting = camera.gameObject().AddComponent<CameraAspect>();
  fitting.MainCam = &camera;
  scene.engine.StartScene();
  EXPECT_EQ(camera.rect, (engine::Rect{0.1f, 0.1f, 0.5f, 0.5f}));

  Fitted f(1024, 768, /*with_canvas=*/false);
  EXPECT_EQ(f.canvas->matchWidthOrHeight, 0.5f) << "not in the list: untouched";
  EXPECT_NEAR(f.main->rect->height, 0.75f, 1e-6);
}

TEST(CameraAspectTest, AResizedWindowIsFittedAgain) {
  Fitted f(1024, 768);
  f.scene.headless.SetScreen(2160, 1080);
  f.scene.Frame(16'666);
  EXPECT_NEAR(f.main->rect->width, 0.8888889f, 1e-6);
  EXPECT_EQ(f.canvas->matchWidthOrHeight, 1.0f);
  f.scene.headless.SetScreen(1280, 720);
  f.scene.Frame(16'666);
  EXPECT_EQ(f.main->rect, engine::Rect{}) << "the bars of the last fit are gone";
  EXPECT_FALSE(f.bars->gameObject().activeSelf());
}

}  // namespace
}  // namespace qlx
