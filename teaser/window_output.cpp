#include "window_output.h"

#include <SDL.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "frame_clock.h"
#include "frame_loop.h"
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
  bool KeepsPicture = false;  // between presents, so no clear is needed
};

// Mesa's rasterisers on the processor, which GL falls back on without a GPU.
bool GlOnProcessor() {
  if (!SDL_GL_GetCurrentContext()) return false;
  constexpr unsigned GlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* name = getString ? reinterpret_cast<const char*>(getString(GlRenderer)) : nullptr;
  return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software"));
}

// GL rendered on the processor costs ten times what SDL's software renderer
// does for this picture, so that one takes its place unless the user chose.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer || SDL_GetHint(SDL_HINT_RENDER_DRIVER) || !GlOnProcessor()) return renderer;
  SDL_DestroyRenderer(renderer);
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The palette's words read the same as ARGB or XRGB; in the window's own
// format SDL's software scaling copies them instead of converting each one.
Uint32 TextureFormat(SDL_Window* window) {
  return SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
}

bool OpenWindow(Window& w, bool fullScreen) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  w.Handle = SDL_CreateWindow("teaser", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * 2,
                              PictureHeight * 2, flags);
  if (!w.Handle) return false;
  // Else SDL's software renderer would put its picture through GL again;
  // SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  w.Renderer = CreateRenderer(w.Handle);
  if (!w.Renderer) return false;
  SDL_RendererInfo info;
  // SDL's software renderer draws straight into the window's picture.
  w.KeepsPicture = SDL_GetRendererInfo(w.Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_RenderSetLogicalSize(w.Renderer, ScreenWidth, PictureHeight);
  w.Texture =
      SDL_CreateTexture(w.Renderer, TextureFormat(w.Handle), SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
  if (!w.Texture) return false;
  SDL_SetTextureBlendMode(w.Texture, SDL_BLENDMODE_NONE);  // opaque: blending would only cost
  return true;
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
  for (int y = BandLitTop; y < BandLitTop + BandLitRows; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
    const uint8_t* from = &teaser.Screen[static_cast<size_t>(y) * ScreenWidth];
    for (int x = 0; x < ScreenWidth; ++x) row[x] = palette[from[x]];
  }
  SDL_UnlockTexture(w.Texture);
}

// `whole`: the window's picture must be made anew, not just the band.
void DrawPicture(const Window& w, bool whole) {
  if (whole) {
    SDL_SetRenderDrawColor(w.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.Renderer);
  }
  // Only the rows the text can light: the rest of the screen stays black.
  SDL_Rect band{0, BandLitTop, ScreenWidth, BandLitRows};
  SDL_FRect shown{0, BandLitTop * 1.2f, ScreenWidth, BandLitRows * 1.2f};
  SDL_RenderCopyF(w.Renderer, w.Texture, &band, &shown);
}

void SavePicture(const Window& w, const char* path) {
  int width, height;
  SDL_GetRendererOutputSize(w.Renderer, &width, &height);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) return;
  DrawPicture(w, true);  // read back before a present, which may discard the picture
  if (SDL_RenderReadPixels(w.Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0) {
    SDL_SaveBMP(shot, path);
  }
  SDL_FreeSurface(shot);
}

// Shift, Ctrl and the like alone put nothing in the PC's keyboard buffer.
bool IsModifier(SDL_Scancode key) { return key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI; }

bool TogglesFullScreen(const SDL_KeyboardEvent& key) {
  return key.keysym.sym == SDLK_F11 || (key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT));
}

void ToggleFullScreen(SDL_Window* window) {
  bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

class WindowPresenter : public Presenter {
 public:
  WindowPresenter(Window& w) : W(w), PicturePath(std::getenv(PictureFileVariable)) {}

  void Present(const TeaserState& teaser, bool whole) override {
    UploadFrame(W, teaser, Palette);
    if (PicturePath && ++Presents >= FramesPerSecond) {
      SavePicture(W, PicturePath);
      Saved = true;
      return;
    }
    DrawPicture(W, whole || !W.KeepsPicture);
    SDL_RenderPresent(W.Renderer);
  }

  // SDL has no wait on its events that ends at a time without polling, so
  // the wait sleeps to the frame and takes the events then.
  WaitEnd WaitUntil(std::chrono::steady_clock::time_point until) override {
    if (Saved) return WaitEnd::End;
    std::this_thread::sleep_until(until);
    WaitEnd end = WaitEnd::FrameDue;
    for (SDL_Event event; SDL_PollEvent(&event);) {
      if (event.type == SDL_QUIT) return WaitEnd::End;
      if (event.type == SDL_KEYDOWN && TogglesFullScreen(event.key)) {
        if (!event.key.repeat) ToggleFullScreen(W.Handle);
        end = WaitEnd::PictureLost;
      } else if (event.type == SDL_KEYDOWN && !IsModifier(event.key.keysym.scancode)) {
        return WaitEnd::End;
      } else if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
                 event.type == SDL_RENDER_DEVICE_RESET) {
        end = WaitEnd::PictureLost;  // resized, shown again, or the renderer reset
      }
    }
    return end;
  }

 private:
  Window& W;
  const char* PicturePath;
  std::array<uint32_t, 256> Palette = ArgbPalette();
  int Presents = 0;
  bool Saved = false;
};

void DropMessage(void*, int, SDL_LogPriority, const char*) {}

// A window system that the environment names, or the console's own screen
// when the teaser runs on a Linux virtual console; probing for others would
// only print their complaints above the terminal picture.
const char* VideoDriverToTry() {
  if (std::getenv("WAYLAND_DISPLAY")) return "wayland";
  if (std::getenv("DISPLAY")) return "x11";
  int mode;
  if (ioctl(STDIN_FILENO, KDGETMODE, &mode) == 0) return "kmsdrm";
  return nullptr;
}

// Through the environment, which every SDL 2 reads (the hint is 2.0.22's).
bool InitVideo(const char* driver) {
  if (driver) setenv("SDL_VIDEODRIVER", driver, 1);
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

bool StartWindowVideo() {
  SDL_LogSetOutputFunction(DropMessage, nullptr);
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked) return InitVideo(nullptr);
  const char* driver = VideoDriverToTry();
  if (!driver) return false;
  if (InitVideo(driver)) return true;
  // XWayland: a Wayland session whose compositor refused still has X11.
  return std::strcmp(driver, "wayland") == 0 && std::getenv("DISPLAY") && InitVideo("x11");
}

bool RunTeaserWindow(TeaserState& teaser, bool fullScreen) {
  Window w;
  if (!OpenWindow(w, fullScreen)) {
    static_cast<void>(std::fprintf(stderr, "teaser: no window: %s\n", SDL_GetError()));
    CloseWindow(w);
    return false;
  }
  {
    WindowPresenter presenter(w);
    RunFrameLoop(teaser, presenter);
  }
  CloseWindow(w);
  return true;
}
