#include "window_output.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "frame_clock.h"
#include "vga_palette.h"

namespace {

// The VGA showed 320 x 200 on a 4:3 monitor: pixels 1.2 times as tall as wide.
constexpr int PictureHeight = ScreenHeight * 6 / 5;

// Test seam: the name of a BMP file to write the window's picture to after
// one second of frames, and then to end.
constexpr const char* PictureFileVariable = "TEASER_PICTURE_FILE";

struct Window {
  SDL_Window* Handle = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
};

bool OpenWindow(Window& w) {
  w.Handle = SDL_CreateWindow("teaser", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * 2,
                              PictureHeight * 2, SDL_WINDOW_RESIZABLE);
  if (!w.Handle) return false;
  w.Renderer = SDL_CreateRenderer(w.Handle, -1, 0);
  if (!w.Renderer) return false;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_RenderSetLogicalSize(w.Renderer, ScreenWidth, PictureHeight);
  w.Texture = SDL_CreateTexture(w.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth,
                                ScreenHeight);
  return w.Texture != nullptr;
}

void CloseWindow(Window& w) {
  if (w.Texture) SDL_DestroyTexture(w.Texture);
  if (w.Renderer) SDL_DestroyRenderer(w.Renderer);
  if (w.Handle) SDL_DestroyWindow(w.Handle);
  SDL_Quit();
}

void UploadFrame(const Window& w, const TeaserState& teaser, const std::array<uint32_t, 256>& palette) {
  void* pixels;
  int pitch;
  if (SDL_LockTexture(w.Texture, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < BandRows; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
    const uint8_t* from = &teaser.Screen[y * ScreenWidth];
    for (int x = 0; x < ScreenWidth; ++x) row[x] = palette[from[x]];
  }
  SDL_UnlockTexture(w.Texture);
}

void DrawPicture(const Window& w) {
  SDL_SetRenderDrawColor(w.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.Renderer);
  // Only the rows the band can reach: the rest of the screen stays black.
  SDL_Rect band{0, 0, ScreenWidth, BandRows};
  SDL_FRect shown{0, 0, ScreenWidth, BandRows * 1.2f};
  SDL_RenderCopyF(w.Renderer, w.Texture, &band, &shown);
}

void SavePicture(const Window& w, const char* path) {
  int width, height;
  SDL_GetRendererOutputSize(w.Renderer, &width, &height);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) return;
  DrawPicture(w);  // read back before a present, which may discard the picture
  if (SDL_RenderReadPixels(w.Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0) {
    SDL_SaveBMP(shot, path);
  }
  SDL_FreeSurface(shot);
}

// Shift, Ctrl and the like alone put nothing in the PC's keyboard buffer.
bool EndsTeaser(const SDL_Event& event) {
  if (event.type == SDL_QUIT) return true;
  if (event.type != SDL_KEYDOWN) return false;
  SDL_Scancode key = event.key.keysym.scancode;
  return key < SDL_SCANCODE_LCTRL || key > SDL_SCANCODE_RGUI;
}

bool KeyOrClose() {
  SDL_Event event;
  bool end = false;
  while (SDL_PollEvent(&event)) end = end || EndsTeaser(event);
  return end;
}

}  // namespace

bool StartWindowVideo() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  bool fallback = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (fallback && !(asked && std::strstr(asked, driver))) {
    SDL_Quit();
    return false;
  }
  return true;
}

bool RunTeaserWindow(TeaserState& teaser) {
  Window w;
  if (!OpenWindow(w)) {
    std::fprintf(stderr, "teaser: no window: %s\n", SDL_GetError());
    CloseWindow(w);
    return false;
  }
  const char* picturePath = std::getenv(PictureFileVariable);
  auto palette = ArgbPalette();
  FrameClock clock;
  while (!KeyOrClose()) {
    if (CatchUpFrames(teaser, clock, std::chrono::steady_clock::now())) UploadFrame(w, teaser, palette);
    if (picturePath && clock.FramesDrawn >= FramesPerSecond) {
      SavePicture(w, picturePath);
      break;
    }
    DrawPicture(w);
    SDL_RenderPresent(w.Renderer);
    std::this_thread::sleep_until(NextFrameTime(clock));
  }
  CloseWindow(w);
  return true;
}
