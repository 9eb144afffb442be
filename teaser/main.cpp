// teaser: the sine-wave scroller, in a window where there is a display and in
// the terminal where there is none, until a key is pressed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "options.h"
#include "psf_font.h"
#include "teaser_frame.h"
#include "term/terminal_description.h"
#include "terminal_caps.h"
#include "terminal_output.h"
#include "terminal_session.h"
#include "window_output.h"

namespace {

constexpr int UsageExit = 64;  // EX_USAGE

}  // namespace

int main(int argc, char* argv[]) {
  ParsedOptions parsed = ParseOptions(argc, argv);
  switch (parsed.Action) {
    case OptionsAction::Help:
      static_cast<void>(std::fputs(HelpText, stdout));
      return 0;
    case OptionsAction::Version:
      static_cast<void>(std::printf("teaser %s\n", TEASER_VERSION));
      return 0;
    case OptionsAction::UsageError:
      static_cast<void>(std::fprintf(stderr, "%s %s\n", parsed.Error.c_str(), UsageHint));
      return UsageExit;
    case OptionsAction::Run:
      break;
  }
  FontLoad font = LoadConsoleFont();
  if (!font.Ok) {
    static_cast<void>(std::fprintf(stderr, "teaser: %s\n", font.Error.c_str()));
    return 1;
  }
  auto teaser = std::make_unique<TeaserState>();
  StartTeaser(*teaser, font.Font);
  if (StartWindowVideo()) return RunTeaserWindow(*teaser, parsed.Options.FullScreen) ? 0 : 1;
  const TerminalDescription description = DescriptionOf(std::getenv("TERM"));
  const std::string refusal =
      TerminalThere() ? TerminalRefusal(std::getenv("TERM"), description.Described, description.CursorAddressing) : "";
  if (!refusal.empty()) {
    static_cast<void>(std::fprintf(stderr, "teaser: %s\n", refusal.c_str()));
    return 1;
  }
  if (!RunTeaserTerminal(*teaser, parsed.Options, description.Colours)) {
    // Started from a script's background job, whose input is not the terminal.
    if (OrphanedInTheBackground())
      static_cast<void>(std::fputs(OrphanedMessage, stderr));
    else
      static_cast<void>(std::fprintf(stderr, "teaser: no display to open a window on, and no terminal to play in\n"));
    return 1;
  }
  return 0;
}
