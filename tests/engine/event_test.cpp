#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/event.hpp"

namespace qlx::engine {
namespace {

struct Listener {
  Listener(std::vector<std::string>* into, std::string called)
      : log(into), name(std::move(called)) {}
  virtual ~Listener() = default;
  void Resume() { log->push_back(name + ".Resume"); }
  void Other() { log->push_back(name + ".Other"); }
  std::vector<std::string>* log;
  std::string name;
};

TEST(EventTest, SceneListenersRunBeforeCodeListenersEachInBindingOrder) {
  std::vector<std::string> log;
  Listener a(&log, "a");
  Event event;
  event.AddListener(&a, &Listener::Resume);
  event.AddSceneListener([&] { log.push_back("scene 1"); });
  event.AddListener([&] { log.push_back("code lambda"); });
  event.AddSceneListener([&] { log.push_back("scene 2"); });
  event.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"scene 1", "scene 2", "a.Resume", "code lambda"}));
}

TEST(EventTest, RemovingNamesTheObjectAndTheMember) {
  std::vector<std::string> log;
  Listener a(&log, "a");
  Listener b(&log, "b");
  Event event;
  event.AddListener(&a, &Listener::Resume);
  event.AddListener(&a, &Listener::Other);
  event.AddListener(&b, &Listener::Resume);
  event.AddListener(&a, &Listener::Resume);  // twice: both go
  event.AddSceneListener([&] { log.push_back("scene"); });

  event.RemoveListener(&a, &Listener::Resume);
  event.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"scene", "a.Other", "b.Resume"}));

  log.clear();
  event.RemoveListener(&a, &Listener::Resume);  // nothing left to remove: no effect
  event.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"scene", "a.Other", "b.Resume"}));
}

TEST(EventTest, ChangesDuringInvokeTakeEffectNextTime) {
  std::vector<std::string> log;
  Listener a(&log, "a");
  Event event;
  event.AddListener([&] {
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

}  // namespace
}  // namespace qlx::engine
