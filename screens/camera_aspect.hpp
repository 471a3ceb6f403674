// Fitting the 16:9 canvas into the screen.
#pragma once

#include <vector>

#include "platform/engine/widgets.hpp"

namespace qlx {

// Fits the 16:9 design picture into the screen: bars above and below on a narrower screen, left
// and right on a wider one, drawn by the background camera; the canvases scale with the width
// or the height to match.
class CameraAspect : public engine::Component {
 public:
  enum class Orientation : int { Horizontal = 0, Vertical = 1 };

  static constexpr float AspectRatio = 16.0f / 9.0f;

  engine::Camera* MainCam = nullptr;
  engine::Camera* BackgroundCam = nullptr;
  std::vector<engine::CanvasScaler*> Canvases;

  void Start() override;
  // A desktop window can change size while the game runs; a phone screen does not. Fit again
  // when the size changes.
  void Update() override;

  float targetaspect = AspectRatio;

 private:
  void Fit(int width, int height);

  Orientation _Orientation = Orientation::Horizontal;
  int fitted_width_ = 0;
  int fitted_height_ = 0;
};

}  // namespace qlx
