// The bare SDL window the whole-process benchmarks measure the game against: nothing of the game.
//   bare_window FONT          opens a window, renders one text with SDL_ttf, presents, quits
//   bare_window FONT --idle   the same, then waits for events a second at a time until closed
//   bare_window_music FONT --idle --music WAV   the same, playing WAV over and over with
//                             SDL_mixer at its usual 2048 frames a period (the game's menu music);
//                             built apart so that the plain bare_window never maps SDL_mixer
// It prints one line right after its first present, as the game's first dump comes after its
// first frame. Set SDL_RENDER_DRIVER=software and SDL_FRAMEBUFFER_ACCELERATION=0 to draw with
// the software renderer, as the game does.
#include <SDL.h>
#include <SDL_ttf.h>
#if BARE_WITH_MUSIC
#include <SDL_mixer.h>
#endif

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool idle = argc >= 3 && std::strcmp(argv[2], "--idle") == 0;
#if BARE_WITH_MUSIC
  const char* music = argc == 5 && std::strcmp(argv[3], "--music") == 0 ? argv[4] : nullptr;
  if (argc != 5 || !idle || music == nullptr) {
    std::fprintf(stderr, "usage: bare_window_music FONT --idle --music WAV\n");
    return 2;
  }
#else
  if (argc < 2 || argc > 3 || (argc == 3 && !idle)) {
    std::fprintf(stderr, "usage: bare_window FONT [--idle]\n");
    return 2;
  }
#endif
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  // The game's window: the same size and flags.
  SDL_Window* window =
      SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (renderer == nullptr || TTF_Init() != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  TTF_Font* font = TTF_OpenFont(argv[1], 30);
  if (font == nullptr) {
    std::fprintf(stderr, "bare_window: %s\n", TTF_GetError());
    return 1;
  }
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended(font, "QLX L.U.M.O. Quiz", SDL_Color{255, 255, 255, 255});
  SDL_Texture* text = SDL_CreateTextureFromSurface(renderer, surface);
  const SDL_Rect where{(1280 - surface->w) / 2, (720 - surface->h) / 2, surface->w, surface->h};
  SDL_FreeSurface(surface);

  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, text, nullptr, &where);
  SDL_RenderPresent(renderer);
  std::puts("presented");
  std::fflush(stdout);

#if BARE_WITH_MUSIC
  Mix_Chunk* loop = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0 ||
      (loop = Mix_LoadWAV(music)) == nullptr) {
    std::fprintf(stderr, "bare_window: %s\n", Mix_GetError());
    return 1;
  }
  Mix_VolumeChunk(loop, MIX_MAX_VOLUME * 35 / 100);
  Mix_PlayChannel(-1, loop, -1);
#endif
  if (idle) {
    // What an idle window at its cheapest does: sleep in SDL until an event or a second passes.
    SDL_Event event;
    bool open = true;
    while (open) {
      if (SDL_WaitEventTimeout(&event, 1000) != 0 && event.type == SDL_QUIT) open = false;
    }
  }

#if BARE_WITH_MUSIC
  Mix_HaltChannel(-1);
  Mix_FreeChunk(loop);
  Mix_CloseAudio();
#endif
  SDL_DestroyTexture(text);
  TTF_CloseFont(font);
  TTF_Quit();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
