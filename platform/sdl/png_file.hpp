// PNG pictures read and written with libpng: the window's pictures and its screenshots.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace qlx::sdl {

// A PNG held in memory as a surface the renderer takes as it is: RGB888 when the picture is
// opaque, ARGB8888 when it has any transparency. It is decoded a row at a time, and `stop`, set
// by another thread, abandons it between two rows. Null, with `error` saying why, for anything
// that is not a whole PNG.
SDL_Surface* DecodePng(std::string_view bytes, const std::atomic<bool>* stop, std::string& error);

// Writes an ARGB8888 or RGB888 surface as an opaque RGB PNG. Empty, or why it could not.
std::string WritePng(const SDL_Surface& surface, const std::filesystem::path& file);

}  // namespace qlx::sdl
