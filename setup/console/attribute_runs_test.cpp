#include "console/attribute_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// xterm's reset as ncurses closes an update with it: the default colours,
// then sgr0.
const std::string Reset = "\x1b[39;49m\x1b(B\x1b[m";

TEST(AttributeRuns, ColoursInOneSequenceAndTheResetHeldWhileOnlyColoursShow) {
  struct Case {
    const char* What;
    std::string Held, Update, Sent, HeldAfter;
  };
  const Case cases[] = {
      {"a marker move", "", "\b\x1b[92m\x1b[40m \x1b[6d\b\xE2\x88\x9A" + Reset, "\b\x1b[92;40m \x1b[6d\b\xE2\x88\x9A",
       Reset},
      {"the next one sets both colours before it writes", Reset, "\b\x1b[92m\x1b[40m \x1b[7d\b\xE2\x88\x9A" + Reset,
       "\b\x1b[92;40m \x1b[7d\b\xE2\x88\x9A", Reset},
      {"text in the plain attributes", Reset, "\x1b[5dA", Reset + "\x1b[5dA", ""},
      {"an erase in them", Reset, "\x1b[K", Reset + "\x1b[K", ""},
      {"one colour only", Reset, "\x1b[31mA" + Reset, Reset + "\x1b[31mA", Reset},
      {"a reset of its own first", Reset, "\x1b(B\x1b[m\x1b[1mA" + Reset, "\x1b(B\x1b[0;1mA" + Reset, ""},
      {"bold at the end", "", "\x1b[1m\x1b[92m\x1b[40mA" + Reset, "\x1b[1;92;40mA" + Reset, ""},
      {"line drawing at the end", "", "\x1b[37m\x1b[40m\x1b(0q" + Reset, "\x1b[37;40m\x1b(0q" + Reset, ""},
      {"only a cursor move", Reset, "\x1b[3;4H", "\x1b[3;4H", Reset},
      {"an SGR it does not read", Reset, "\x1b[38:5:1mA", Reset + "\x1b[38:5:1mA", ""},
      {"256 colours", "", "\x1b[38;5;196m\x1b[48;5;16mA" + Reset, "\x1b[38;5;196;48;5;16mA", Reset},
  };
  for (const Case& c : cases) {
    HeldReset held{c.Held};
    EXPECT_EQ(MendAttributes(c.Update, held), c.Sent) << c.What;
    EXPECT_EQ(held.Bytes, c.HeldAfter) << c.What;
  }
}

// A terminal that follows the SGR numbers and the G0 character set; the
// attributes each character and erase is shown with.
struct ModelTerminal {
  std::string Fg = "39", Bg = "49", G0 = "B";
  bool Bold = false, Blink = false;
  std::vector<std::string> Shown;

  std::string Look() const { return Fg + "/" + Bg + "/" + G0 + (Bold ? "/bold" : "") + (Blink ? "/blink" : ""); }

  void Sgr(const std::string& numbers) {
    std::vector<int> values{0};
    for (char c : numbers) {
      if (c == ';')
        values.push_back(0);
      else
        values.back() = values.back() * 10 + (c - '0');
    }
    for (size_t i = 0; i < values.size(); ++i) {
      int n = values[i];
      if (n == 0) *this = ModelTerminal{"39", "49", G0, false, false, Shown};
      if (n == 1) Bold = true;
      if (n == 5) Blink = true;
      if ((n >= 30 && n <= 37) || n == 39 || (n >= 90 && n <= 97)) Fg = std::to_string(n);
      if ((n >= 40 && n <= 47) || n == 49) Bg = std::to_string(n);
      if (n == 38 || n == 48) {
        (n == 38 ? Fg : Bg) = std::to_string(n) + ":" + std::to_string(values[i + 2]);
        i += 2;
      }
    }
  }

  void Feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      if (bytes.compare(i, 2, "\x1b(") == 0) {
        G0 = bytes.substr(i + 2, 1);
        i += 3;
      } else if (bytes.compare(i, 2, "\x1b[") == 0) {
        size_t end = bytes.find_first_not_of("0123456789;", i + 2);
        if (bytes[end] == 'm') Sgr(bytes.substr(i + 2, end - i - 2));
        if (bytes[end] == 'K') Shown.push_back("erase " + Look());
        i = end + 1;
      } else if (bytes[i] == '\b') {
        ++i;
      } else {
        Shown.push_back(bytes.substr(i, 1) + " " + Look());
        ++i;
      }
    }
  }
};

// Updates as ncurses writes them: each from the plain attributes it
// believes the terminal in, attributes turned off by sgr0, each colour in
// its own sequence, erases in the plain attributes, and the reset at the end.
std::string LibraryUpdate(std::mt19937& random) {
  struct Look {
    int Fg = -1, Bg = -1;
    bool Bold = false, Blink = false, Lines = false;
    bool operator==(const Look&) const = default;
  };
  Look believed;
  std::string out;
  auto change = [&](const Look& to) {
    if (to == believed) return;
    if ((believed.Bold && !to.Bold) || (believed.Blink && !to.Blink) || (believed.Lines && !to.Lines) ||
        (believed.Fg >= 0 && to.Fg < 0) || (believed.Bg >= 0 && to.Bg < 0)) {
      out += "\x1b[39;49m\x1b(B\x1b[m";
      believed = Look{};
    }
    if (to.Lines && !believed.Lines) out += "\x1b(0";
    if (to.Bold && !believed.Bold) out += "\x1b[1m";
    if (to.Blink && !believed.Blink) out += "\x1b[5m";
    if (to.Fg >= 0 && to.Fg != believed.Fg) out += "\x1b[" + std::to_string(to.Fg) + "m";
    if (to.Bg >= 0 && to.Bg != believed.Bg) out += "\x1b[" + std::to_string(to.Bg) + "m";
    believed = to;
  };
  const int cells = static_cast<int>(random() % 6);
  for (int i = 0; i < cells; ++i) {
    if (random() % 3 == 0) out += "\x1b[" + std::to_string(random() % 25 + 1) + "d";
    if (random() % 8 == 0) {
      change(Look{});
      out += "\x1b[K";
      continue;
    }
    Look look;
    if (random() % 6 != 0) {
      look.Fg = (random() % 2 ? 30 : 90) + static_cast<int>(random() % 8);
      look.Bg = random() % 5 == 0 ? -1 : 40 + static_cast<int>(random() % 8);
      look.Bold = random() % 5 == 0;
      look.Blink = random() % 7 == 0;
      look.Lines = random() % 6 == 0;
    }
    change(look);
    out += static_cast<char>('a' + random() % 26);
  }
  change(Look{});
  return out;
}

// Whatever the updates, the terminal shows every character and erase in the
// attributes the library meant, and is plain once the held reset is sent.
TEST(AttributeRuns, TheTerminalShowsWhatTheLibraryMeant) {
  std::mt19937 random(25);
  ModelTerminal meant, mended;
  HeldReset held;
  size_t bytes = 0, sent = 0;
  for (int update = 0; update < 3000; ++update) {
    const std::string bytesOfUpdate = LibraryUpdate(random);
    meant.Feed(bytesOfUpdate);
    const std::string mendedBytes = MendAttributes(bytesOfUpdate, held);
    mended.Feed(mendedBytes);
    bytes += bytesOfUpdate.size();
    sent += mendedBytes.size();
    ASSERT_EQ(mended.Shown, meant.Shown) << "update " << update;
    meant.Shown.clear();
    mended.Shown.clear();
  }
  mended.Feed(held.Bytes);
  EXPECT_EQ(mended.Look(), ModelTerminal{}.Look());
  EXPECT_LT(sent, bytes);
}

}  // namespace
