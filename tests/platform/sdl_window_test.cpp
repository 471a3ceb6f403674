// The game in a real window under Xvfb: a whole round, photographed on the way. The pixels of
// the answer buttons must show the colours that the dump reports. The pictures stay in the
// build's test-shots folder for a person to look at.

#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/process.hpp"

namespace qlx {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(SDL_Surface* surface, int x, int y) {
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
  const auto* p = static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch + x * 3;
  const Rgb pixel{p[0], p[1], p[2]};
  SDL_FreeSurface(rgb);
  return pixel;
}

TEST(WindowTest, ARoundInTheWindowDrawsWhatTheDumpReports) {
  const fs::path dir = fs::temp_directory_path() / ("qlx-window-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path shots = QLX_TEST_SHOTS;
  fs::create_directories(shots);
  const std::string menu = (shots / "menu.png").string();
  const std::string reveal = (shots / "reveal.png").string();
  const std::string final_screen = (shots / "final.png").string();
  std::string script = "shot " + menu + "\npress MainButton\npress CButton\nframe\ndump\nshot " +
                       reveal + "\nwait 1\n";
  for (int q = 1; q < 15; ++q)
    script += "press BButton\nwait 1\n";
  script += "dump\nshot " + final_screen + "\n";
  const auto run = testing::Run(
      "SDL_AUDIODRIVER=dummy xvfb-run -a -s "
      "'-screen 0 1280x720x24' " +
          std::string(QLX_GAME) + " --seed 5 --network off --data-dir " + (dir / "data").string() +
          " --script -",
      script);
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string first_line, last_line;
  std::getline(lines, first_line);
  std::getline(lines, last_line);
  const nlohmann::json dump = nlohmann::json::parse(first_line);
  EXPECT_EQ(nlohmann::json::parse(last_line)["shown"], nlohmann::json::array({"FinalScene"}));

  for (const std::string& file : {menu, reveal, final_screen}) {
    SDL_Surface* shot = IMG_Load(file.c_str());
    ASSERT_NE(shot, nullptr) << file;
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 720);
    SDL_FreeSurface(shot);
  }
  SDL_Surface* shot = IMG_Load(reveal.c_str());
  ASSERT_NE(shot, nullptr);
  // Near the top left corner of each answer button, clear of its caption.
  const struct {
    const char* image;
    int x, y;
  } answers[] = {
      {"ABTNImg", 70, 425}, {"BBTNImg", 670, 425}, {"CBTNImg", 70, 565}, {"DBTNImg", 670, 565}};
  int green = 0;
  for (const auto& answer : answers) {
    const auto& color = dump["images"][answer.image]["color"];
    const Rgb expected{static_cast<int>(color[0].get<double>() * 255),
                       static_cast<int>(color[1].get<double>() * 255),
                       static_cast<int>(color[2].get<double>() * 255)};
    const Rgb seen = PixelAt(shot, answer.x, answer.y);
    EXPECT_EQ(seen.r, expected.r) << answer.image;
    EXPECT_EQ(seen.g, expected.g) << answer.image;
    EXPECT_EQ(seen.b, expected.b) << answer.image;
    green += expected.g == 255 && expected.r == 0;
  }
  EXPECT_EQ(green, 1) << "one right answer, in green";
  SDL_FreeSurface(shot);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qlx
