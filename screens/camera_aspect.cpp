// The camera fitting: letterbox, pillarbox or exact.
#include "screens/camera_aspect.hpp"

#include "platform/engine/engine.hpp"

namespace qlx {

void CameraAspect::Start() {
  const engine::Backend::ScreenSize screen = engine().backend().Screen();
  Fit(screen.width, screen.height);
}

void CameraAspect::Update() {
  const engine::Backend::ScreenSize screen = engine().backend().Screen();
  if (screen.width != fitted_width_ || screen.height != fitted_height_) {
    Fit(screen.width, screen.height);
  }
}

void CameraAspect::Fit(int width, int height) {
  const bool refit = fitted_width_ != 0;
  fitted_width_ = width;
  fitted_height_ = height;
  if (width <= 0 || height <= 0) return;
  targetaspect = _Orientation == Orientation::Vertical ? 0.5625f : AspectRatio;
  const float windowaspect = static_cast<float>(width) / static_cast<float>(height);
  const float a = windowaspect / targetaspect;
  const auto match = [this](float weight) {
    for (engine::CanvasScaler* canvas : Canvases) {
      if (canvas != nullptr) canvas->matchWidthOrHeight = weight;
    }
  };
  const auto bars = [this](bool on) {
    if (BackgroundCam != nullptr) BackgroundCam->gameObject().SetActive(on);
  };
  if (a < 1.0f) {  // narrower: letterbox
    bars(true);
    if (MainCam != nullptr) {
      engine::Rect rect = MainCam->rect;
      rect.width = 1.0f;
      rect.height = a;
      rect.x = 0;
      rect.y = (1.0f - a) * 0.5f;
      MainCam->rect = rect;
    }
    match(0.0f);
  } else if (a == 1.0f) {
    bars(false);
    // At start the scene's viewport stays; after a resize the bars of the last fit must go.
    if (refit && MainCam != nullptr) MainCam->rect = engine::Rect{};
    match(0.5f);
  } else {  // wider: pillarbox
    bars(true);
    if (MainCam != nullptr) {
      engine::Rect rect = MainCam->rect;
      rect.width = 1.0f / a;
      rect.height = 1.0f;
      rect.x = (1.0f - 1.0f / a) * 0.5f;
      rect.y = 0;
      MainCam->rect = rect;
    }
    match(1.0f);
  }
}

}  // namespace qlx
