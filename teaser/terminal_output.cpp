#include "terminal_output.h"

#include <chafa.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "frame_clock.h"
#include "vga_palette.h"

namespace {

volatile std::sig_atomic_t EndRequested = 0;

void RequestEnd(int) { EndRequested = 1; }

struct TerminalSize {
  int Cols = 80, Rows = 24;
  bool operator==(const TerminalSize&) const = default;
};

struct Terminal {
  bool HadModes = false;
  termios Modes{};
  struct sigaction OldInt{}, OldTerm{}, OldHup{};
  ChafaTermInfo* Info = nullptr;
  ChafaSymbolMap* Symbols = nullptr;
  ChafaCanvas* Canvas = nullptr;
  TerminalSize Size{0, 0};
  std::vector<uint32_t> Pixels = std::vector<uint32_t>(ScreenWidth * ScreenHeight);
};

void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t done = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(done));
  }
}

void CatchEndSignals(Terminal& t) {
  struct sigaction action {};
  action.sa_handler = RequestEnd;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &t.OldInt);
  sigaction(SIGTERM, &action, &t.OldTerm);
  sigaction(SIGHUP, &action, &t.OldHup);
}

void TakeTerminal(Terminal& t) {
  // Keys must reach the input queue one by one, unechoed, so that a waiting
  // key can be seen; TCSANOW keeps whatever was typed already.
  t.HadModes = tcgetattr(STDIN_FILENO, &t.Modes) == 0;
  if (t.HadModes) {
    termios raw = t.Modes;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  CatchEndSignals(t);
  WriteAll("\x1b[?1049h\x1b[?25l\x1b[2J");
}

void GiveTerminalBack(const Terminal& t) {
  WriteAll("\x1b[0m\x1b[?25h\x1b[?1049l");
  if (t.HadModes) tcsetattr(STDIN_FILENO, TCSANOW, &t.Modes);
  sigaction(SIGINT, &t.OldInt, nullptr);
  sigaction(SIGTERM, &t.OldTerm, nullptr);
  sigaction(SIGHUP, &t.OldHup, nullptr);
}

TerminalSize CurrentSize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_col, ws.ws_row};
}

ChafaCanvasMode ColourMode() {
  const char* colorterm = std::getenv("COLORTERM");
  bool direct = colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
  return direct ? CHAFA_CANVAS_MODE_TRUECOLOR : CHAFA_CANVAS_MODE_INDEXED_256;
}

// A canvas as large as fits the terminal with the picture at 4:3, taking a
// character cell to be twice as tall as wide.
void FitCanvas(Terminal& t, TerminalSize size) {
  if (t.Canvas) chafa_canvas_unref(t.Canvas);
  gint cols = size.Cols, rows = size.Rows;
  chafa_calc_canvas_geometry(4, 3, &cols, &rows, 0.5f, TRUE, FALSE);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, cols, rows);
  chafa_canvas_config_set_canvas_mode(config, ColourMode());
  chafa_canvas_config_set_symbol_map(config, t.Symbols);
  t.Canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  t.Size = size;
  WriteAll("\x1b[0m\x1b[2J");
}

void StartChafa(Terminal& t) {
  gchar** environment = g_get_environ();
  t.Info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  g_strfreev(environment);
  t.Symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(t.Symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
}

void StopChafa(Terminal& t) {
  if (t.Canvas) chafa_canvas_unref(t.Canvas);
  chafa_symbol_map_unref(t.Symbols);
  chafa_term_info_unref(t.Info);
}

void ShowFrame(Terminal& t, const TeaserState& teaser, const std::array<uint32_t, 256>& palette) {
  TerminalSize size = CurrentSize();
  if (!(size == t.Size)) FitCanvas(t, size);
  for (size_t i = 0; i < t.Pixels.size(); ++i) t.Pixels[i] = palette[teaser.Screen[i]];
  // 0xAARRGGBB words lie in memory as B, G, R, A.
  chafa_canvas_draw_all_pixels(t.Canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED, reinterpret_cast<const guint8*>(t.Pixels.data()),
                               ScreenWidth, ScreenHeight, ScreenWidth * 4);
  GString* text = chafa_canvas_print(t.Canvas, t.Info);
  std::string out = "\x1b[H";
  out.append(text->str, text->len);
  g_string_free(text, TRUE);
  WriteAll(out);
}

// Waits for the next frame or a key, whichever comes first, without reading
// the key; true when a key is waiting.
bool WaitForKey(std::chrono::steady_clock::time_point until) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
  pollfd input{STDIN_FILENO, POLLIN, 0};
  int ready = poll(&input, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
  return ready > 0;
}

}  // namespace

void RunTeaserTerminal(TeaserState& teaser) {
  Terminal t;
  TakeTerminal(t);
  StartChafa(t);
  auto palette = ArgbPalette();
  FrameClock clock;
  do {
    CatchUpFrames(teaser, clock, std::chrono::steady_clock::now());
    ShowFrame(t, teaser, palette);
  } while (!WaitForKey(NextFrameTime(clock)) && !EndRequested);
  StopChafa(t);
  GiveTerminalBack(t);
}
