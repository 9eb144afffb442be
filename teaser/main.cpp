// teaser: the sine-wave scroller, in a window where there is a display and in
// the terminal where there is none, until a key is pressed.
#include <cstdio>
#include <memory>

#include "psf_font.h"
#include "teaser_frame.h"
#include "terminal_output.h"
#include "window_output.h"

int main() {
  FontLoad font = LoadConsoleFont();
  if (!font.Ok) {
    std::fprintf(stderr, "teaser: %s\n", font.Error.c_str());
    return 1;
  }
  auto teaser = std::make_unique<TeaserState>();
  StartTeaser(*teaser, font.Font);
  if (StartWindowVideo()) return RunTeaserWindow(*teaser) ? 0 : 1;
  RunTeaserTerminal(*teaser);
  return 0;
}
