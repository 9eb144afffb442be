#include "terminal_output.h"

#include <chafa.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "band_cells.h"
#include "band_pixels.h"
#include "frame_loop.h"
#include "link_pace.h"
#include "output_queue.h"
#include "term/signal_pipe.h"
#include "terminal_cells.h"
#include "terminal_layout.h"
#include "terminal_session.h"
#include "vga_palette.h"

namespace {

using std::chrono::steady_clock;

// The blocks that chafa gets are already at the cells' resolution: more
// work finds no better symbol, only costs.
constexpr float WorkFactor = 0.0f;
constexpr int ChafaCellPixels = 8;

struct TerminalSize {
  int Cols = 80, Rows = 24, CellWidth = 0, CellHeight = 0;
};

TerminalSize CurrentSize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_col, ws.ws_row, ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row};
}

ChafaCanvasMode CanvasMode(TerminalColours colours) {
  switch (colours) {
    case TerminalColours::Direct:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case TerminalColours::Indexed256:
      return CHAFA_CANVAS_MODE_INDEXED_240;  // 0-15 differ from terminal to terminal
    case TerminalColours::Indexed16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
    case TerminalColours::Indexed8:
      break;
  }
  return CHAFA_CANVAS_MODE_INDEXED_8;
}

// ASCII art needs chafa's shapes; block symbols come straight from the
// blocks (band_cells.h).
ChafaSymbolMap* AsciiSymbols() {
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_ASCII | CHAFA_SYMBOL_TAG_SPACE));
  return symbols;
}

class TerminalPresenter : public Presenter {
 public:
  // Takes `info` over.
  TerminalPresenter(const TerminalCaps& caps, ChafaTermInfo* info) : Caps(caps), Symbols(AsciiSymbols()), Info(info) {
    // Pictures asked for on the command line, on a terminal that chafa does
    // not know to show them: its sequences from chafa's fallback.
    ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    chafa_term_info_supplement(Info, fallback);
    chafa_term_info_unref(fallback);
  }
  ~TerminalPresenter() override {
    if (Canvas) chafa_canvas_unref(Canvas);
    chafa_symbol_map_unref(Symbols);
    chafa_term_info_unref(Info);
  }

  void Present(const TeaserState& teaser, bool whole) override {
    NeedsWhole = NeedsWhole || whole;
    const auto now = steady_clock::now();
    if (Unsent() > 0 || LinkStart(now) > now) {
      Owed = true;  // the terminal or the link is behind: this frame is skipped
      return;
    }
    if (NeedsWhole) LayOut();
    NeedsWhole = false;
    DrawBand(teaser);
    LastFrameBytes = Queue.Bytes.size();
    Failed = !Send();
  }

  WaitEnd WaitUntil(steady_clock::time_point until) override {
    for (;;) {
      if (Failed) return WaitEnd::End;
      // A skipped frame is shown as soon as the link has room for it.
      auto wake = until;
      if (const auto now = steady_clock::now(); Owed && Unsent() == 0) {
        const auto start = LinkStart(now);
        if (start <= now) {
          Owed = false;
          return WaitEnd::ShowAgain;
        }
        wake = std::min(wake, start);
      }
      pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {SignalPipeFd(), POLLIN, 0}, {FrameFd(), POLLOUT, 0}};
      auto left = std::max(wake - steady_clock::now(), steady_clock::duration::zero());
      auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      timespec timeout{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
      int ready = ppoll(fds, Unsent() > 0 ? 3 : 2, &timeout, nullptr);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return WaitEnd::End;
      if (fds[1].revents) {
        switch (TakeSignals()) {
          case SessionEvent::End:
            return WaitEnd::End;
          case SessionEvent::Stopped:
            StopUntilContinued();
            Queue.Clear();
            return WaitEnd::PictureLost;
          case SessionEvent::Redraw:
            return WaitEnd::PictureLost;
          case SessionEvent::None:
            break;
        }
      }
      if (fds[0].revents) return WaitEnd::End;  // a key, left unread, or the input's end
      if (fds[2].revents) Failed = !Send();
      if (ready == 0 && steady_clock::now() >= until) return WaitEnd::FrameDue;
    }
  }

 private:
  size_t Unsent() const { return Queue.Unsent(); }
  bool Send() { return SendQueued(Queue, FrameFd(), Pace); }
  steady_clock::time_point LinkStart(steady_clock::time_point now) {
    return NextFrameStart(Pace, static_cast<double>(LastFrameBytes), now);
  }

  bool Sharp() const { return Caps.Graphics == TerminalGraphics::Sixel || Caps.Graphics == TerminalGraphics::Kitty; }
  // Code page 437 has no quarter blocks.
  bool Quadrants() const {
    return Caps.Graphics == TerminalGraphics::Quadrants && Caps.Charset == TerminalCharset::Utf8;
  }

  // The whole terminal black, once, and a canvas over the band's cells
  // where chafa draws them.
  void LayOut() {
    TerminalSize size = CurrentSize();
    Layout = LayOutPicture(size.Cols, size.Rows, Sharp());
    Queue.Bytes += "\x1b[0;";
    AppendColour(Queue.Bytes, BlackOf(Caps.Colours), true, Caps.Colours);
    Queue.Bytes += "m\x1b[2J";
    std::string blankRow(static_cast<size_t>(size.Cols), ' ');
    for (int row = 1; row <= size.Rows; ++row) Queue.Bytes += "\x1b[" + std::to_string(row) + ";1H" + blankRow;

    Wanted =
        CellGrid{Layout.Cols, Layout.BandRows,
                 std::vector<TerminalCell>(static_cast<size_t>(Layout.Cols) * static_cast<size_t>(Layout.BandRows))};
    Shown = Wanted;
    for (TerminalCell& cell : Shown.Cells) cell.Char = 0;  // unknown: sent in full
    if (Canvas) chafa_canvas_unref(Canvas);
    Canvas = nullptr;
    if (!Sharp() && Caps.Charset != TerminalCharset::Ascii) return;
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, Layout.Cols, Layout.BandRows);
    chafa_canvas_config_set_canvas_mode(config, CanvasMode(Caps.Colours));
    chafa_canvas_config_set_symbol_map(config, Symbols);
    chafa_canvas_config_set_work_factor(config, WorkFactor);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    // The cells' background is the picture's black: each cell then needs
    // only its one colour, and dark mixtures do not smudge the letters.
    chafa_canvas_config_set_fg_only_enabled(config, !Sharp());
    if (Sharp()) {
      chafa_canvas_config_set_pixel_mode(
          config, Caps.Graphics == TerminalGraphics::Sixel ? CHAFA_PIXEL_MODE_SIXELS : CHAFA_PIXEL_MODE_KITTY);
      if (size.CellWidth > 0 && size.CellHeight > 0) {
        chafa_canvas_config_set_cell_geometry(config, size.CellWidth, size.CellHeight);
      }
    }
    Canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
  }

  void DrawBand(const TeaserState& teaser) {
    int top = Layout.Top + Layout.BandTop;
    if (Sharp()) {
      int width = ScreenWidth - Layout.FirstColumn, height = Layout.BandPixelRows;
      Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
      for (int y = 0; y < height; ++y) {
        const uint8_t* from = &teaser.Screen[static_cast<size_t>(Layout.BandPixelTop + y) * ScreenWidth +
                                             static_cast<size_t>(Layout.FirstColumn)];
        uint32_t* to = &Pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
        for (int x = 0; x < width; ++x) to[x] = Palette[from[x]];
      }
      DrawPixels(width, height);
      GString* picture = chafa_canvas_print(Canvas, Info);
      Queue.Bytes += "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(Layout.Left + 1) + "H";
      Queue.Bytes.append(picture->str, picture->len);
      g_string_free(picture, TRUE);
      return;
    }
    PoolBandPixels(teaser, Layout, Palette, Blocks);
    if (Caps.Charset == TerminalCharset::Ascii) {
      DrawAsciiCells();
    } else {
      BandCells(Blocks, Quadrants(), Caps.Colours, Wanted);
    }
    AppendChangedCells(Queue.Bytes, Shown, Wanted, Layout.Left, top, Caps);
  }

  // At chafa's own 8 x 8 pixels a cell, its scaling cannot blur the blocks.
  void DrawAsciiCells() {
    int width = Layout.Cols * ChafaCellPixels, height = Layout.BandRows * ChafaCellPixels;
    int blocksWide = Layout.Cols * BlocksPerCell, scale = ChafaCellPixels / BlocksPerCell;
    Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      uint32_t* to = &Pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
      const uint32_t* from = &Blocks[static_cast<size_t>(y / scale) * static_cast<size_t>(blocksWide)];
      for (int x = 0; x < width; ++x) to[x] = from[x / scale];
    }
    DrawPixels(width, height);
    for (int y = 0; y < Wanted.Rows; ++y) {
      for (int x = 0; x < Wanted.Cols; ++x) {
        TerminalCell& cell = Wanted.Cells[y * Wanted.Cols + x];
        cell.Char = chafa_canvas_get_char_at(Canvas, x, y);
        chafa_canvas_get_raw_colors_at(Canvas, x, y, &cell.Fg, &cell.Bg);
        if (cell.Fg < 0) cell.Fg = 0;
        cell.Bg = BlackOf(Caps.Colours);
        // What a cell cannot show must not make it differ from the last frame.
        if (cell.Char == U' ') cell.Fg = cell.Bg;
      }
    }
  }

  void DrawPixels(int width, int height) {
    // 0xAARRGGBB words lie in memory as B, G, R, A.
    chafa_canvas_draw_all_pixels(Canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED, reinterpret_cast<const guint8*>(Pixels.data()),
                                 width, height, width * 4);
  }

  TerminalCaps Caps;
  ChafaSymbolMap* Symbols;
  ChafaTermInfo* Info;
  ChafaCanvas* Canvas = nullptr;
  TerminalLayout Layout;
  CellGrid Shown, Wanted;
  std::array<uint32_t, 256> Palette = ArgbPalette();
  std::vector<uint32_t> Blocks, Pixels;
  OutputQueue Queue;
  LinkPace Pace;
  size_t LastFrameBytes = 0;
  bool NeedsWhole = true, Owed = false, Failed = false;
};

// The terminal as chafa's database knows it from TERM and the like.
ChafaTermInfo* DetectTermInfo() {
  gchar** environment = g_get_environ();
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  g_strfreev(environment);
  return info;
}

TerminalGraphics GraphicsOf(ChafaTermInfo* info) {
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) return TerminalGraphics::Kitty;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) return TerminalGraphics::Sixel;
  // Quarter blocks missing from the font show as boxes (xterm's default font).
  return DrawsQuadrants(std::getenv("TERM"), std::getenv("TERM_PROGRAM"), std::getenv("VTE_VERSION"),
                        std::getenv("KITTY_WINDOW_ID"))
             ? TerminalGraphics::Quadrants
             : TerminalGraphics::Symbols;
}

// What the terminal can show, from the environment, the terminal description
// and chafa's database of terminals, unless the options say.
TerminalCaps DetectTerminalCaps(const TeaserOptions& options, int terminfoColours, ChafaTermInfo* info) {
  TerminalCaps caps;
  caps.Colours = options.Colours ? *options.Colours : ColoursFrom(std::getenv("COLORTERM"), terminfoColours);
  if (options.Charset) {
    caps.Charset = *options.Charset;
  } else {
    static_cast<void>(std::setlocale(LC_CTYPE, ""));
    caps.Charset = CharsetFrom(std::getenv("TERM"), std::getenv("MM_CHARSET"), nl_langinfo(CODESET));
  }
  caps.Graphics = options.Graphics ? *options.Graphics : GraphicsOf(info);
  return caps;
}

}  // namespace

bool RunTeaserTerminal(TeaserState& teaser, const TeaserOptions& options, int terminfoColours) {
  ChafaTermInfo* info = DetectTermInfo();
  TerminalCaps caps = DetectTerminalCaps(options, terminfoColours, info);
  if (!TakeTerminal()) {
    chafa_term_info_unref(info);
    return false;
  }
  chafa_set_n_threads(1);  // a canvas this small costs more to share out than to draw
  {
    TerminalPresenter presenter(caps, info);
    RunFrameLoop(teaser, presenter);
    GiveTerminalBack();
  }
  EndAsTheSignalAsked();
  return true;
}
