#include "options.h"

#include <string_view>

const char* const HelpText =
    "Usage: teaser [OPTION]...\n"
    "Scrolls the module's advertisement along two sine waves until a key is pressed:\n"
    "in a window where there is a display, else in the terminal.\n"
    "\n"
    "Options:\n"
    "  -f, --full-screen      start the window full screen (Alt+Enter or F11 toggles it)\n"
    "      --colors=DEPTH     terminal colours: truecolor, 256, 16 or 8\n"
    "      --charset=SET      terminal characters: utf-8, cp437 or ascii\n"
    "      --graphics=KIND    terminal pictures: symbols (half and full blocks),\n"
    "                         quadrants (quarter blocks too), sixel or kitty\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the version and exit\n"
    "\n"
    "Environment:\n"
    "  DISPLAY, WAYLAND_DISPLAY  the display to open the window on\n"
    "  SDL_VIDEODRIVER        SDL's video driver, instead of the teaser's choice\n"
    "  TERM                   the terminal, for its colours and picture protocols;\n"
    "                         a BBS terminal (syncterm, pc3 ...) shows code page 437\n"
    "  COLORTERM              truecolor or 24bit: the terminal shows any colour\n"
    "  MM_CHARSET             the terminal's character set, over the locale's\n"
    "  LC_ALL, LC_CTYPE, LANG the locale, whose character set the terminal uses\n"
    "\n"
    "Exit status:\n"
    "  0   ended by a key or by closing the window\n"
    "  1   no console font, no window and no terminal, a terminal that cannot place\n"
    "      the cursor (TERM unset or dumb), the window failed, or in the background\n"
    "      of its terminal where no shell can bring it to the foreground\n"
    "  64  wrong command line\n";

const char* const UsageHint = "(try 'teaser --help')";

namespace {

template <typename T>
struct Name {
  const char* Text;
  T Value;
};

constexpr Name<TerminalColours> ColourNames[] = {{"truecolor", TerminalColours::Direct},
                                                 {"256", TerminalColours::Indexed256},
                                                 {"16", TerminalColours::Indexed16},
                                                 {"8", TerminalColours::Indexed8}};
constexpr Name<TerminalCharset> CharsetNames[] = {
    {"utf-8", TerminalCharset::Utf8}, {"cp437", TerminalCharset::Cp437}, {"ascii", TerminalCharset::Ascii}};
constexpr Name<TerminalGraphics> GraphicsNames[] = {{"symbols", TerminalGraphics::Symbols},
                                                    {"quadrants", TerminalGraphics::Quadrants},
                                                    {"sixel", TerminalGraphics::Sixel},
                                                    {"kitty", TerminalGraphics::Kitty}};

template <typename T, size_t N>
bool TakeValue(std::string_view value, const Name<T> (&names)[N], std::optional<T>& into) {
  for (const auto& name : names) {
    if (value == name.Text) {
      into = name.Value;
      return true;
    }
  }
  return false;
}

ParsedOptions UsageError(std::string message) {
  ParsedOptions parsed;
  parsed.Action = OptionsAction::UsageError;
  parsed.Error = "teaser: " + std::move(message);
  return parsed;
}

}  // namespace

ParsedOptions ParseOptions(int argc, const char* const argv[]) {
  ParsedOptions parsed;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") return ParsedOptions{OptionsAction::Help, {}, {}};
    if (arg == "-V" || arg == "--version") return ParsedOptions{OptionsAction::Version, {}, {}};
    if (arg == "-f" || arg == "--full-screen") {
      parsed.Options.FullScreen = true;
      continue;
    }
    std::string_view name = arg.substr(0, arg.find('='));
    bool known = name == "--colors" || name == "--charset" || name == "--graphics";
    if (!known) return UsageError("unknown option '" + std::string(arg) + "'");
    std::string_view value;
    if (name.size() < arg.size()) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      return UsageError("option '" + std::string(name) + "' needs a value");
    }
    bool taken = name == "--colors"    ? TakeValue(value, ColourNames, parsed.Options.Colours)
                 : name == "--charset" ? TakeValue(value, CharsetNames, parsed.Options.Charset)
                                       : TakeValue(value, GraphicsNames, parsed.Options.Graphics);
    if (!taken) return UsageError("unknown value '" + std::string(value) + "' for '" + std::string(name) + "'");
  }
  return parsed;
}
