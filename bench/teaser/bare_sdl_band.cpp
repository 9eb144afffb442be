// The floor for the teaser's window: a bare SDL program that shows a
// 320 x 200 picture's rows 4-75 at 4:3 in a 640 x 480 window, 70 times a
// second, with the picture changing every frame. Runs until killed.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) return 1;
  SDL_RenderSetLogicalSize(renderer, 320, 240);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
  auto start = std::chrono::steady_clock::now();
  for (long frame = 0;; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
      for (int y = 4; y < 76; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
        for (int x = 0; x < 320; ++x) row[x] = 0xFF000000u | static_cast<uint32_t>((x + frame) * 0x010203);
      }
      SDL_UnlockTexture(texture);
    }
    SDL_Rect band{0, 4, 320, 72};
    SDL_FRect shown{0, 4 * 1.2f, 320, 72 * 1.2f};
    SDL_RenderCopyF(renderer, texture, &band, &shown);
    SDL_RenderPresent(renderer);
    std::this_thread::sleep_until(start + std::chrono::nanoseconds((frame + 1) * 1'000'000'000 / 70));
  }
}
