// Events: listener order, removal by name, and listeners that end with their owners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/event.hpp"
#include "platform/engine/scene_object.hpp"
#include "tests/support/headless_scene.hpp"

namespace qlx::engine {
namespace {

class Listener : public Component {
 public:
  Listener(std::vector<std::string>* into, std::string called)
      : log(into), tag(std::move(called)) {}
  void Resume() { log->push_back(tag + ".Resume"); }
  void Other() { log->push_back(tag + ".Other"); }
  std::vector<std::string>* log;
  std::string tag;
};

class EventTest : public ::testing::Test {
 protected:
  Listener& Make(const std::string& tag) {
    return scene.engine.root().AddChild(tag).AddComponent<Listener>(&log, tag);
  }
  testing::HeadlessScene scene;
  std::vector<std::string> log;
  Event event;
};

TEST_F(EventTest, SceneListenersRunBeforeCodeListenersEachInBindingOrder) {
  Listener& a = Make("a");
  event.AddListener(&a, &Listener::Resume);
  event.AddSceneListener(a, [&] { log.push_back("scene 1"); });
  const Connection kept = event.AddListener([&] { log.push_back("code lambda"); });
  event.AddSceneListener(a, [&] { log.push_back("scene 2"); });
  event.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"scene 1", "scene 2", "a.Resume", "code lambda"}));
}

TEST_F(EventTest, RemovingNamesTheObjectAndTheMember) {
  Listener& a = Make("a");
  Listener& b = Make("b");
  event.AddListener(&a, &Listener::Resume);
  event.AddListener(&a, &Listener::Other);
  event.AddListener(&b, &Listener::Resume);
  event.AddListener(&a, &Listener::Resume);  // twice: both go
  event.AddSceneListener(a, [&] { log.push_back("scene"); });

  event.RemoveListener(&a, &Listener::Resume);
  event.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"scene", "a.Other", "b.Resume"}));

  log.clear();
  event.RemoveListener(&a, &Listener::Resume);  // nothing left to remove: no effect
  event.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"scene", "a.Other", "b.Resume"}));
}

TEST_F(EventTest, ChangesDuringInvokeTakeEffectNextTime) {
  Listener& a = Make("a");
  const Connection first = event.AddListener([&] {
    log.push_back("first");
    event.RemoveListener(&a, &Listener::Resume);
    event.AddListener(&a, &Listener::Other);
  });
  event.AddListener(&a, &Listener::Resume);
  event.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "a.Resume"}));
  log.clear();
  event.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "a.Other"}));
}

// The lifetime cases: whatever way a listener's owner goes, the listener is never called after
// it (a call would be a use after free, which AddressSanitizer reports).
TEST_F(EventTest, AListenerEndsWithItsOwner) {
  struct Case {
    const char* why;
    bool member;         // bound as a member function, else as a lambda the owner keeps
    bool during_invoke;  // destroyed by an earlier listener of the same invocation
  };
  for (const Case c : {Case{"member, destroyed before", true, false},
                       Case{"lambda, destroyed before", false, false},
                       Case{"member, destroyed during", true, true},
                       Case{"lambda, destroyed during", false, true}}) {
    SCOPED_TRACE(c.why);
    log.clear();
    Event pressed;
    SceneObject& holder = scene.engine.root().AddChild("holder");
    Listener& doomed = holder.AddComponent<Listener>(&log, "doomed");
    const Connection destroyer = pressed.AddListener([&] {
      log.push_back("destroyer");
      if (c.during_invoke) scene.engine.root().DestroyChild(holder);
    });
    if (c.member) {
      pressed.AddListener(&doomed, &Listener::Resume);
    } else {
      pressed.AddListener(doomed, [&doomed] { doomed.Other(); });
    }
    EXPECT_EQ(pressed.ListenerCount(), 2u);
    if (!c.during_invoke) {
      scene.engine.root().DestroyChild(holder);
      EXPECT_EQ(pressed.ListenerCount(), 1u) << "the owner dropped its connection";
    }
    pressed.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"destroyer"}));
    pressed.Invoke();  // and the next time too
    EXPECT_EQ(log, (std::vector<std::string>{"destroyer", "destroyer"}));
  }
}

TEST_F(EventTest, AListenerThatThrowsDoesNotStopTheOthers) {
  Listener& a = Make("a");
  event.AddListener(a, [] { throw std::runtime_error("the reload failed"); });
  event.AddListener(&a, &Listener::Resume);  // the round's reset, say
  event.AddListener(a, [] { throw std::runtime_error("so did this"); });
  try {
    event.Invoke();
    ADD_FAILURE() << "the errors must be passed on";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the reload failed; so did this");
  }
  EXPECT_EQ(log, std::vector<std::string>{"a.Resume"});
}

TEST_F(EventTest, ADroppedConnectionRemovesItsListenerAndOutlivesItsEvent) {
  auto pressed = std::make_unique<Event>();
  Connection c = pressed->AddListener([&] { log.push_back("called"); });
  EXPECT_TRUE(c.connected());
  c.Disconnect();
  pressed->Invoke();
  EXPECT_TRUE(log.empty());
  Connection late = pressed->AddListener([&] { log.push_back("late"); });
  pressed.reset();
  EXPECT_FALSE(late.connected());
  late.Disconnect();  // the event is gone: nothing happens
}

}  // namespace
}  // namespace qlx::engine
