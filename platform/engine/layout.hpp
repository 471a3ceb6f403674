// Where widgets are on the canvas, and which button a tap at a point reaches.
#pragma once

#include "platform/engine/input.hpp"
#include "platform/engine/widgets.hpp"

namespace qlx::engine {

// A widget's rectangle on the canvas: centre and size, in canvas units (y upwards).
struct CanvasRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(CanvasPoint p) const {
    return p.x >= x - width / 2 && p.x <= x + width / 2 && p.y >= y - height / 2 &&
           p.y <= y + height / 2;
  }
};

// Where the object's RectTransform puts it on the canvas (positions add up the parents);
// false when it has none.
bool CanvasRectOf(const SceneObject& object, CanvasRect& rect);

// The button that is, or holds, the topmost shown picture or button under the point, whether it
// takes taps now or not; nullptr where none is.
Button* ButtonUnder(SceneObject& root, CanvasPoint point);

// The button a tap at `point` reaches: the one under it, if it is interactable.
Button* ButtonAt(SceneObject& root, CanvasPoint point);

// A tap at the centre of the button, hit-tested as a player's tap: it reaches the button only
// when the button is shown, interactable and not covered by something drawn above it. Returns
// whether it reached the button's listeners.
bool TapAtCentre(SceneObject& root, Button& button);

}  // namespace qlx::engine
