// What the program asks of the window, and how it opens the window module it loads on demand.
#pragma once

#include <filesystem>
#include <string>

namespace qlx::engine {
class Backend;
}

namespace qlx::sdl {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  // The canvas the scene is laid out on; the window shows it whole, with bars where the
  // window's shape differs.
  int canvasWidth = 1280;
  int canvasHeight = 720;
  // The shipped data (fonts, pictures, sounds) as files.
  std::filesystem::path assetRoot;
  // The software renderer: the same pixels on every machine.
  bool softwareRenderer = false;
};

// The window lives in a module of its own (qlx-window.so), loaded only when a window opens, so
// that a headless run never maps SDL and its libraries. The module's one entry: a new window
// back end, or nothing with `error` saying why.
using OpenWindowFunction = engine::Backend* (*)(const WindowOptions& options, std::string& error);
inline constexpr const char* kOpenWindowSymbol = "qlx_open_window";
inline constexpr const char* kWindowModule = "qlx-window.so";

}  // namespace qlx::sdl
