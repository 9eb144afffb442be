#include "screen/exit_screen.h"

#include <string>

#include "console/console.h"
#include "console/console_streams.h"
#include "frame/colour_text.h"

namespace {

// Code page 437 single-line box drawing.
constexpr char TopLeft = '\xDA', TopRight = '\xBF', BottomLeft = '\xC0', BottomRight = '\xD9';
constexpr char Horizontal = '\xC4', Vertical = '\xB3';
constexpr int BoxInner = 34;

std::string Edge(char left, char right) { return std::string(1, left) + std::string(BoxInner, Horizontal) + right; }

std::string Inside(const std::string& text, const std::string& codes) {
  return std::string(1, Vertical) + codes + text + std::string(BoxInner - text.size(), ' ') + "`$" + Vertical;
}

std::string BoxesRow(const std::string& left, const std::string& right) { return "`$ " + left + "`$    " + right; }

struct BoxLine {
  const char* Left;
  const char* Right;
};

// The two programs advertised, side by side.
constexpr BoxLine BoxLines[] = {
    {" Lanternfall Mines", " Skyrigger's Wharf"},
    {"", ""},
    {" Lead a crew of dwarven diggers", " Captain an airship between the"},
    {" down through forty levels of", " floating towns of the Cloudmere,"},
    {" flooded tunnels. Trade ore with", " haul cargo, dodge sky-pirates"},
    {" other players, hire guards, and", " and bid for contracts against"},
    {" keep the lanterns lit before the", " the other captains on your"},
    {" deep things find your camp.", " board. Daily storms, ports"},
    {"", " and a weekly regatta."},
    {" Multi-node, daily maintenance,", ""},
    {" ANSI and ASCII play.", " Multi-node, ANSI and ASCII."},
};

std::string PanelRow(const BoxLine& line, bool title) {
  const std::string codes = title ? "`0" : "`7";
  return BoxesRow(Inside(line.Left, codes), Inside(line.Right, codes));
}

void WriteRow(const std::string& text) {
  WriteColored(text);
  ConsoleOut << LineEnd;
}

void WriteAdvertisement() {
  WriteRow("`%             Two more doors from the makers of `0Tamberlyncitadel`%:");
  WriteRow("");
  WriteRow("`#    Deep in the earth...                      `#    ...or high above the clouds!");
  WriteRow("");
  WriteRow(BoxesRow("`$" + Edge(TopLeft, TopRight), "`$" + Edge(TopLeft, TopRight)));
  bool title = true;
  for (const BoxLine& line : BoxLines) {
    WriteRow(PanelRow(line, title));
    title = false;
  }
  WriteRow(BoxesRow("`$" + Edge(BottomLeft, BottomRight), "`$" + Edge(BottomLeft, BottomRight)));
  WriteRow("");
  WriteRow("`2 Both are shareware from `5Thornquistmarvelworks`2. Ask your favourite board for");
  WriteRow("`2 the files `5LANTRNFL.ZIP`2 and `5SKYRIGGR.ZIP`2, or file-request them by their");
  WriteRow("`2 magic names `5LANTERN`2 and `5SKYRIG`2 from our support board.");
  WriteRow("");
  WriteRow("`8 Registration brings the full dungeon, the weekly regatta and our thanks.");
  WriteRow("");
}

}  // namespace

void ExitScreen() {
  ClearWindow();
  WriteAdvertisement();
  MoveCursor(28, 25);
  WriteColored("`2Press <`0ENTER`2> to continue. `0");
  ReadLine(ConsoleIn);
}
