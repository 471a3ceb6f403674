// PNG through libpng's row-by-row interface, which lets a decode stop between rows. libpng is
// mapped already (the font library links it), where SDL_image would bring the libraries of
// formats the game never ships.
#include "platform/sdl/png_file.hpp"

#include <SDL.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace qlx::sdl {

namespace {

// libpng reports an error by calling this and never returning: the message is kept and the
// decode jumps back to its setjmp.
void OnError(png_structp png, png_const_charp message) {
  auto* why = static_cast<char*>(png_get_error_ptr(png));
  std::snprintf(why, 256, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

struct MemoryReader {
  const unsigned char* data;
  std::size_t size;
  std::size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (n > reader->size - reader->at) png_error(png, "the file ends inside the picture");
  std::memcpy(out, reader->data + reader->at, n);
  reader->at += n;
}

// The largest side a picture may have: bigger is a broken or hostile file, not ours.
constexpr png_uint_32 kMaxSide = 16384;

}  // namespace

// No object with a destructor lives in this frame across setjmp: a longjmp skips destructors.
SDL_Surface* DecodePng(std::string_view bytes, const std::atomic<bool>* stop, std::string& error) {
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    error = "not a PNG file";
    return nullptr;
  }
  char why[256] = "";
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, why, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return nullptr;
  }
  MemoryReader reader{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
  SDL_Surface* volatile surface = nullptr;  // volatile: still right after a longjmp
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (surface != nullptr) SDL_FreeSurface(surface);
    error = why[0] != '\0' ? why : "cannot decode the picture";
    return nullptr;
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, type = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
  if (width > kMaxSide || height > kMaxSide) png_error(png, "the picture is too large");
  const bool alpha =
      (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // Every kind of PNG to 8-bit red, green, blue and alpha (or a filler byte), in the order of
  // SDL's 32-bit formats in memory.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  } else {
    if (alpha) png_set_swap_alpha(png);
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
  }
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  surface =
      SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height), 32,
                                     alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
  if (surface == nullptr) png_error(png, "out of memory");
  auto* pixels = static_cast<unsigned char*>(surface->pixels);
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      if (stop != nullptr && stop->load(std::memory_order_relaxed)) png_error(png, "cancelled");
      png_read_row(png, pixels + static_cast<std::size_t>(y) * surface->pitch, nullptr);
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return surface;
}

namespace {

// The part of WritePng that libpng may jump out of; the file is opened and closed around it.
bool WriteRows(std::FILE* out, const SDL_Surface& surface, char* why) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, why, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(why, 256, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface.w), static_cast<png_uint_32>(surface.h),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The rows are 32-bit pixels: the fourth byte is dropped.
  if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
  } else {
    png_set_filler(png, 0, PNG_FILLER_BEFORE);
  }
  const auto* pixels = static_cast<const unsigned char*>(surface.pixels);
  for (int y = 0; y < surface.h; ++y)
    png_write_row(png, pixels + static_cast<std::size_t>(y) * surface.pitch);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string WritePng(const SDL_Surface& surface, const std::filesystem::path& file) {
  if (surface.format->BytesPerPixel != 4) return "cannot write " + file.string() + ": not 32-bit";
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return "cannot write " + file.string() + ": " + std::strerror(errno);
  char why[256] = "";
  const bool written = WriteRows(out, surface, why);
  const bool closed = std::fclose(out) == 0;
  if (written && closed) return "";
  std::remove(file.c_str());
  return "cannot write " + file.string() + ": " + (why[0] != '\0' ? why : "the disk refused it");
}

}  // namespace qlx::sdl
