// Keyboard focus: which control Return and Space press, moved by Tab and the arrows.
#pragma once

#include <vector>

#include "platform/engine/input.hpp"
#include "platform/engine/scene_object.hpp"

namespace qlx::engine {

class Button;
class FocusNavigator;

// Names the control that takes the focus when its object (a screen) shows.
class DefaultFocus : public Component {
 public:
  Button* first = nullptr;
  FocusNavigator* navigator = nullptr;
  void OnEnable() override;
};

// Keyboard focus over the controls a player could tap now (shown, interactable, not covered):
// Tab and Shift+Tab go through them in scene order, the arrows to the nearest one that way,
// Return and Space press the focused one, hit-tested as a tap. When the focused control goes
// (its screen hides, an overlay covers it) the focus moves to the default of the screen shown
// last that can take it. The focus is shown while the keyboard is in use (and at the start); a
// press of the mouse moves it to what was pressed and hides it until the next key.
class FocusNavigator : public Component {
 public:
  Button* focused() const;
  void SetFocus(Button* button);
  void Remember(DefaultFocus* screen);

  void Update() override;
  void LateUpdate() override;

 private:
  std::vector<Button*> Candidates() const;
  bool CanTake(const Button* button) const;
  void Move(KeyCode key, bool back);

  void Show(bool visible);

  Button* focused_ = nullptr;
  bool visible_ = true;
  Lifetime focused_alive_;
  std::vector<DefaultFocus*> defaults_;  // in the order their screens showed, latest last
};

}  // namespace qlx::engine
