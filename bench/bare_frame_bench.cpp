// The question frame's SDL calls made bare, without the game: the same clear, fills and texture
// copies that the window back end makes for the question screen (frame_bench), on SDL's
// offscreen driver with the software renderer; the floor of any frame, a clear and a present;
// and the question panel alone, drawn as a blended fill and as the back end draws it, a copy of a
// texture of its colour at the panel's alpha.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A text rendered once, and where the frame puts it: its box on the canvas, centred across it,
// and set from the top of the box (with the back end's inset) or centred down it.
struct Caption {
  SDL_Texture* texture = nullptr;
  SDL_FRect rect{};
};

struct Fill {
  SDL_FRect rect;
  SDL_Color color;
};

class BareWindow {
 public:
  BareWindow() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) throw std::runtime_error(SDL_GetError());
    IMG_Init(IMG_INIT_PNG);
    window_ = SDL_CreateWindow("bare frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280,
                               720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    renderer_ =
        window_ != nullptr ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (renderer_ == nullptr) throw std::runtime_error(SDL_GetError());
  }
  ~BareWindow() {
    for (SDL_Texture* texture : textures_)
      SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
  }
  BareWindow(const BareWindow&) = delete;
  BareWindow& operator=(const BareWindow&) = delete;

  SDL_Renderer* renderer() { return renderer_; }

  // A texture of one colour without an alpha channel, blended at the colour's alpha.
  SDL_Texture* Solid(SDL_Color color, int w, int h) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (texture == nullptr) throw std::runtime_error(SDL_GetError());
    const std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h),
                                     (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | color.b);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, color.a);
    textures_.push_back(texture);
    return texture;
  }

  SDL_Texture* Picture(const std::string& asset) {
    SDL_Texture* texture =
        IMG_LoadTexture(renderer_, (std::string(QLX_BUILD_DATA) + "/" + asset).c_str());
    if (texture == nullptr) throw std::runtime_error(IMG_GetError());
    textures_.push_back(texture);
    return texture;
  }

  // One line of text in its box (canvas units), as the question screen sets it.
  Caption Text(const char* text, int size, bool bold, SDL_Color color, SDL_FRect box, bool top) {
    const std::string file = std::string(QLX_BUILD_DATA) +
                             (bold ? "/Fonts/DejaVuSans-Bold.ttf" : "/Fonts/DejaVuSans.ttf");
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (font == nullptr) throw std::runtime_error(TTF_GetError());
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text, color);
    TTF_CloseFont(font);
    if (surface == nullptr) throw std::runtime_error(TTF_GetError());
    Caption caption;
    caption.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    const float w = static_cast<float>(surface->w);
    const float h = static_cast<float>(surface->h);
    SDL_FreeSurface(surface);
    textures_.push_back(caption.texture);
    constexpr float kTopInset = 14.0f;
    caption.rect = {box.x + (box.w - w) / 2, top ? box.y + kTopInset : box.y + (box.h - h) / 2, w,
                    h};
    return caption;
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_Texture*> textures_;
};

BareWindow& Window() {
  static BareWindow window;
  return window;
}

// What the back end draws for the question screen, in its order: the bars' camera, the
// background picture, the question panel and its text, the counter and the round's progress,
// then each answer (the first with the keyboard's focus ring) and its caption.
struct Answer {
  Fill white;
  std::vector<Fill> ring;  // the focus ring's four sides, on the first answer
  Caption caption;
};

struct QuestionFrame {
  SDL_Texture* background = nullptr;
  Fill panel;
  SDL_Texture* panel_texture = nullptr;
  Caption question, counter, progress;
  Fill track, bar;
  std::vector<Answer> answers;
};

QuestionFrame MakeQuestionFrame(BareWindow& window) {
  constexpr SDL_Color kWhite{255, 255, 255, 255};
  constexpr SDL_Color kGold{255, 214, 0, 255};
  constexpr SDL_Color kInk{13, 13, 26, 255};
  QuestionFrame frame;
  frame.background = window.Picture("Images/FanartBG/bg_04_vinyl.png");
  frame.panel = {{240, 20, 800, 380}, {15, 13, 31, 199}};
  frame.panel_texture = window.Solid(frame.panel.color, 800, 380);
  SDL_SetTextureBlendMode(frame.background, SDL_BLENDMODE_NONE);  // opaque
  frame.question = window.Text("The Beatles were formed in which city?", 30, false, kWhite,
                               {301.6f, 12.2f, 717.2f, 169.6f}, true);
  frame.counter = window.Text("1.", 30, true, kWhite, {20, 35, 120, 50}, false);
  frame.progress = window.Text("1 / 15", 18, false, kWhite, {10, 84, 140, 28}, false);
  frame.track = {{10, 117, 140, 6}, {255, 255, 255, 51}};
  frame.bar = {{10, 117, 9.33f, 6}, kGold};
  const char* answers[] = {"Birmingham", "London", "Manchester", "Liverpool"};
  for (int i = 0; i < 4; ++i) {
    const float x = i % 2 == 0 ? 60.0f : 660.0f;
    const float y = i < 2 ? 415.0f : 555.0f;
    Answer answer;
    answer.white = {{x, y, 560, 110}, kWhite};
    if (i == 0) {
      answer.ring = {{{x - 12, y - 12, 584, 3}, kGold},
                     {{x - 12, y + 119, 584, 3}, kGold},
                     {{x - 12, y - 9, 3, 128}, kGold},
                     {{x + 569, y - 9, 3, 128}, kGold}};
    }
    answer.caption = window.Text(answers[i], 28, true, kInk, {x + 25, y + 5, 470, 100}, false);
    frame.answers.push_back(answer);
  }
  return frame;
}

void FillRect(SDL_Renderer* renderer, const Fill& fill) {
  SDL_SetRenderDrawBlendMode(renderer,
                             fill.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, fill.color.r, fill.color.g, fill.color.b, fill.color.a);
  SDL_RenderFillRectF(renderer, &fill.rect);
}

void Copy(SDL_Renderer* renderer, const Caption& caption) {
  SDL_SetTextureAlphaMod(caption.texture, 255);
  SDL_RenderCopyF(renderer, caption.texture, nullptr, &caption.rect);
}

void BM_BareQuestionFrame(benchmark::State& state) {
  BareWindow& window = Window();
  static const QuestionFrame frame = MakeQuestionFrame(window);
  SDL_Renderer* renderer = window.renderer();
  const SDL_Rect screen{0, 0, 1280, 720};
  const SDL_FRect canvas{0, 0, 1280, 720};
  for (auto _ : state) {
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetScale(renderer, 1, 1);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // The game's camera over the whole window: the bars' camera has no bars to fill.
    SDL_RenderSetViewport(renderer, &screen);
    SDL_RenderSetScale(renderer, 1, 1);
    SDL_SetTextureColorMod(frame.background, 255, 255, 255);
    SDL_SetTextureAlphaMod(frame.background, 255);
    SDL_RenderCopyF(renderer, frame.background, nullptr, &canvas);
    SDL_RenderCopyF(renderer, frame.panel_texture, nullptr, &frame.panel.rect);
    Copy(renderer, frame.question);
    Copy(renderer, frame.counter);
    Copy(renderer, frame.progress);
    FillRect(renderer, frame.track);
    FillRect(renderer, frame.bar);
    for (const Answer& answer : frame.answers) {
      FillRect(renderer, answer.white);
      for (const Fill& side : answer.ring)
        FillRect(renderer, side);
      Copy(renderer, answer.caption);
    }
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetScale(renderer, 1, 1);
    SDL_RenderPresent(renderer);
  }
}
BENCHMARK(BM_BareQuestionFrame)->Unit(benchmark::kMicrosecond);

// The question panel alone over a cleared frame, as a translucent fill (the software renderer
// blends each of its 800x380 pixels on its own) and as the back end draws it.
void BM_TranslucentPanel(benchmark::State& state) {
  SDL_Renderer* renderer = Window().renderer();
  const Fill panel{{240, 20, 800, 380}, {15, 13, 31, 199}};
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    FillRect(renderer, panel);
    SDL_RenderPresent(renderer);
  }
}
BENCHMARK(BM_TranslucentPanel)->Unit(benchmark::kMicrosecond);

void BM_TranslucentPanelAsTexture(benchmark::State& state) {
  SDL_Renderer* renderer = Window().renderer();
  const Fill panel{{240, 20, 800, 380}, {15, 13, 31, 199}};
  SDL_Texture* texture = Window().Solid(panel.color, 800, 380);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopyF(renderer, texture, nullptr, &panel.rect);
    SDL_RenderPresent(renderer);
  }
}
BENCHMARK(BM_TranslucentPanelAsTexture)->Unit(benchmark::kMicrosecond);

// The least any frame costs: a clear and a present.
void BM_ClearAndPresent(benchmark::State& state) {
  SDL_Renderer* renderer = Window().renderer();
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
  }
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
