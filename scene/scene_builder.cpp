#include "scene/scene_builder.hpp"

#include "quiz/quiz_controller.hpp"
#include "state/language_state.hpp"
#include "state/score_state.hpp"

namespace qlx::scene {

SceneHandles BuildScene(engine::Engine& engine, const SceneOptions&) {
  SceneHandles handles;
  engine::SceneObject& manager = engine.root().AddChild("GameManager");
  manager.AddComponent<NewGecisScript>();
  manager.AddComponent<skorScript>();
  manager.AddComponent<TriggerScript>();
  handles.counters = [] {
    return BankCounters{NewGecisScript::SoruSayisi, NewGecisScript::SoruIndex,
                        NewGecisScript::UsedIndex};
  };
  return handles;
}

}  // namespace qlx::scene
