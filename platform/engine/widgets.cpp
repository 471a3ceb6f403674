// What the engine's own components do: a button's tap, an audio source's play and stop.
#include "platform/engine/widgets.hpp"

#include "platform/engine/engine.hpp"

namespace qlx::engine {

bool Button::Tap() {
  if (!interactable || !gameObject().activeInHierarchy()) return false;
  // An error in a handler is logged; the game goes on, as with any engine.
  engine().Guarded("error in the press of ", name(), [this] { onClick.Invoke(); });
  return true;
}

void AudioSource::Play() {
  if (!clip) {
    engine().log().Error("audio source " + gameObject().name() + " has no clip to play");
    return;
  }
  engine().RecordSound(gameObject().name());
  engine().backend().PlaySound(*this);
}

void AudioSource::Stop() {
  engine().backend().StopSound(*this);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace qlx::engine
