#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/widgets.hpp"
#include "tests/support/headless_scene.hpp"

namespace qlx::engine {
namespace {

// Writes down the engine time at each of its steps.
class Recorder : public Component {
 public:
  std::vector<Micros> steps;

  Routine WaitOnce(float seconds) {
    steps.push_back(engine().now());
    co_await WaitForSeconds{seconds};
    steps.push_back(engine().now());
  }
  Routine TwoWaits() {
    co_await WaitForSeconds{0.5f};
    steps.push_back(engine().now());
    co_await WaitForSeconds{0.5f};
    steps.push_back(engine().now());
  }
  Routine EndOfFrame(std::vector<std::string>* order) {
    co_await WaitForEndOfFrame{};
    order->push_back("end of frame");
  }
};

TEST(RoutineTest, FirstStepRunsInsideTheStartingCall) {
  testing::HeadlessScene scene;
  auto& recorder = scene.engine.root().AddChild("R").AddComponent<Recorder>();
  scene.engine.StartScene();
  recorder.StartCoroutine(recorder.WaitOnce(1.0f));
  EXPECT_EQ(recorder.steps, (std::vector<Micros>{0}));
}

TEST(RoutineTest, ResumesAtTheFirstFrameThatReachesTheDeadline) {
  testing::HeadlessScene scene;
  auto& recorder = scene.engine.root().AddChild("R").AddComponent<Recorder>();
  scene.engine.StartScene();
  recorder.StartCoroutine(recorder.WaitOnce(1.0f));
  scene.Frame(999'999);
  EXPECT_EQ(recorder.steps.size(), 1u) << "resumed before the second was over";
  scene.Frame(1);
  EXPECT_EQ(recorder.steps, (std::vector<Micros>{0, 1'000'000}));
}

TEST(RoutineTest, ALateFrameResumesOnceWithItsOwnTime) {
  testing::HeadlessScene scene;
  auto& recorder = scene.engine.root().AddChild("R").AddComponent<Recorder>();
  scene.engine.StartScene();
  recorder.StartCoroutine(recorder.TwoWaits());
  // One long frame passes both deadlines: the second wait starts counting at that frame.
  scene.Frame(1'200'000);
  EXPECT_EQ(recorder.steps, (std::vector<Micros>{1'200'000}));
  scene.Frame(499'999);
  EXPECT_EQ(recorder.steps.size(), 1u);
  scene.Frame(1);
  EXPECT_EQ(recorder.steps, (std::vector<Micros>{1'200'000, 1'700'000}));
}

TEST(RoutineTest, EndOfFrameRunsAfterDrawing) {
  testing::HeadlessScene scene;
  auto& recorder = scene.engine.root().AddChild("R").AddComponent<Recorder>();
  scene.engine.StartScene();
  std::vector<std::string> order;
  recorder.StartCoroutine(recorder.EndOfFrame(&order));
  EXPECT_TRUE(order.empty());
  const int drawn = scene.backend.framesDrawn();
  scene.Frame(16'666);
  EXPECT_EQ(scene.backend.framesDrawn(), drawn + 1);
  EXPECT_EQ(order, (std::vector<std::string>{"end of frame"}));
}

TEST(RoutineTest, DestroyedWithItsComponent) {
  testing::HeadlessScene scene;
  SceneObject& holder = scene.engine.root().AddChild("Holder");
  SceneObject& child = holder.AddChild("R");
  auto& recorder = child.AddComponent<Recorder>();
  scene.engine.StartScene();
  recorder.StartCoroutine(recorder.WaitOnce(1.0f));
  EXPECT_EQ(scene.engine.scheduler().size(), 1u);
  // Tearing the object down must free the waiting routine without running it (ASan would see
  // a use after free if the frame outlived its component).
  holder.DestroyChild(child);
  scene.Frame(2'000'000);
  EXPECT_EQ(scene.engine.scheduler().size(), 0u);
}

TEST(RoutineTest, StoppedRoutinesDoNotResume) {
  testing::HeadlessScene scene;
  auto& recorder = scene.engine.root().AddChild("R").AddComponent<Recorder>();
  scene.engine.StartScene();
  recorder.StartCoroutine(recorder.WaitOnce(0.1f));
  recorder.StopAllCoroutines();
  scene.Frame(1'000'000);
  EXPECT_EQ(recorder.steps.size(), 1u);
}

}  // namespace
}  // namespace qlx::engine
