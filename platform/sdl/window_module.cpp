// The entry of the window module: the program loads it to open a window.
#include <exception>

#include "platform/sdl/sdl_backend.hpp"

extern "C" qlx::engine::Backend* qlx_open_window(const qlx::sdl::WindowOptions& options,
                                                 std::string& error) {
  try {
    return new qlx::sdl::SdlBackend(options);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}
