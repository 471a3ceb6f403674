// Canvas rectangles and hit-testing of taps.
#include "platform/engine/layout.hpp"

namespace qlx::engine {

bool CanvasRectOf(const SceneObject& object, CanvasRect& rect) {
  const auto* own = object.GetComponent<RectTransform>();
  if (own == nullptr) return false;
  rect = {own->localPosition->x, own->localPosition->y, own->sizeDelta->x, own->sizeDelta->y};
  for (const SceneObject* up = object.parent(); up != nullptr; up = up->parent()) {
    if (const auto* r = up->GetComponent<RectTransform>()) {
      rect.x += r->localPosition->x;
      rect.y += r->localPosition->y;
    }
  }
  return true;
}

Button* ButtonUnder(SceneObject& root, CanvasPoint point) {
  // Pictures and buttons catch taps, as in any UI: the topmost one under the point takes it,
  // so an overlay's shade keeps taps away from the screen beneath.
  SceneObject* top = nullptr;
  root.ForEachDepthFirst([&](SceneObject& object) {
    const Image* image = object.GetComponent<Image>();
    const bool catches =
        (image != nullptr && image->raycastTarget) || object.GetComponent<Button>() != nullptr;
    if (!catches) return;
    if (!object.activeInHierarchy()) return;
    CanvasRect rect;
    if (CanvasRectOf(object, rect) && rect.Contains(point)) top = &object;
  });
  for (SceneObject* o = top; o != nullptr; o = o->parent()) {
    if (Button* button = o->GetComponent<Button>()) return button;
  }
  return nullptr;
}

Button* ButtonAt(SceneObject& root, CanvasPoint point) {
  Button* button = ButtonUnder(root, point);
  return button != nullptr && button->interactable ? button : nullptr;
}

bool TapAtCentre(SceneObject& root, Button& button) {
  if (!button.gameObject().activeInHierarchy()) return false;
  CanvasRect rect;
  if (!CanvasRectOf(button.gameObject(), rect)) return button.Tap();  // not on the canvas
  if (ButtonAt(root, {rect.x, rect.y}) != &button) return false;
  return button.Tap();
}

}  // namespace qlx::engine
