#include "console/terminal/terminfo_strings.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <string>

#include "console/pc_keys.h"

namespace {

std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

bool Flag(const char* name) { return tigetflag(name) > 0; }

std::string* PaddedOut = nullptr;

int AppendToPadded(int byte) {
  PaddedOut->push_back(static_cast<char>(byte));
  return byte;
}

// The delays ($<5>) of a terminal that needs none, which the library pads
// all the same when no screen of its own is set up: without them.
std::string WithoutDelays(const std::string& capability) {
  std::string out;
  for (size_t at = 0; at < capability.size(); ++at) {
    const size_t end = capability.compare(at, 2, "$<") == 0 ? capability.find('>', at) : std::string::npos;
    if (end == std::string::npos)
      out += capability[at];
    else
      at = end;
  }
  return out;
}

// Padding only where the terminal has no flow control and is at least as
// fast as the description says padding needs; a mandatory delay (/) always.
bool NeedsPadding(const std::string& capability) {
  if (capability.find("$<") == std::string::npos) return false;
  if (capability.find("/>") != std::string::npos) return true;
  const int from = tigetnum("pb");
  return !Flag("xon") && (from < 0 || baudrate() >= from);
}

// The bytes that send a capability: its padding done by the library, which
// would otherwise reach the screen as text.
std::string Padded(const std::string& capability) {
  if (!NeedsPadding(capability)) return WithoutDelays(capability);
  std::string out;
  PaddedOut = &out;
  tputs(capability.c_str(), 1, AppendToPadded);
  PaddedOut = nullptr;
  return out;
}

std::string Filled(const std::string& format, int first, int second = 0) {
  if (format.empty()) return {};
  const char* text = tiparm(format.c_str(), first, second);
  return text ? Padded(text) : std::string();
}

std::string PaddedCapability(const char* name) { return Padded(Capability(name)); }

std::function<std::string(int)> OneNumber(const char* name) {
  const std::string format = Capability(name);
  if (format.empty()) return nullptr;
  return [format](int value) { return Filled(format, value); };
}

std::function<std::string(int, int)> TwoNumbers(const char* name) {
  const std::string format = Capability(name);
  if (format.empty()) return nullptr;
  return [format](int first, int second) { return Filled(format, first, second); };
}

int ColourCount(const OutputChoice& choice) {
  if (!choice.Colour || Capability("setaf").empty() || Capability("setab").empty()) return 0;
  const int colours = tigetnum("colors"), pairs = tigetnum("pairs");
  if (colours >= 16 && pairs >= 16 * 8) return 16;
  if (colours >= 8 && pairs >= 8 * 8) return 8;
  return 0;
}

// The strings are ANSI's own, and sgr0 is ANSI's reset with at most a
// character set's reset beside it.
bool AnsiPens(const TerminalStrings& strings) {
  if (strings.Bold != "\x1b[1m" || strings.Blink != "\x1b[5m" || strings.Reverse != "\x1b[7m") return false;
  if (strings.Reset.find("\x1b[m") == std::string::npos && strings.Reset.find("\x1b[0m") == std::string::npos)
    return false;
  for (int colour = 0; colour < strings.Colours; ++colour) {
    const std::string foreground = "\x1b[" + std::to_string(colour < 8 ? 30 + colour : 90 + colour - 8) + "m";
    if (strings.Foreground(colour) != foreground) return false;
    if (colour < 8 && strings.Background(colour) != "\x1b[" + std::to_string(40 + colour) + "m") return false;
  }
  return true;
}

std::string Right(const std::string& one, const std::string& many, int count) {
  if (count == 1 && !one.empty()) return Padded(one);
  return many.empty() ? std::string() : Filled(many, count);
}

struct NamedKey {
  const char* Name;
  KeyPress Key;
};

constexpr KeyPress Extended(uint8_t scan) { return KeyPress{0, scan}; }

constexpr NamedKey DescribedKeys[] = {
    {"kcuu1", Extended(ScanCode::Up)},
    {"kcud1", Extended(ScanCode::Down)},
    {"kcub1", Extended(ScanCode::Left)},
    {"kcuf1", Extended(ScanCode::Right)},
    {"khome", Extended(ScanCode::Home)},
    {"kend", Extended(ScanCode::End)},
    {"kpp", Extended(ScanCode::PageUp)},
    {"knp", Extended(ScanCode::PageDown)},
    {"kich1", Extended(ScanCode::Insert)},
    {"kdch1", Extended(ScanCode::Delete)},
    {"kcbt", Extended(ScanCode::ShiftTab)},
    {"kf1", Extended(ScanCode::F1)},
    {"kf2", Extended(ScanCode::F2)},
    {"kf3", Extended(ScanCode::F3)},
    {"kf4", Extended(ScanCode::F4)},
    {"kf5", Extended(ScanCode::F5)},
    {"kf6", Extended(ScanCode::F6)},
    {"kf7", Extended(ScanCode::F7)},
    {"kf8", Extended(ScanCode::F8)},
    {"kf9", Extended(ScanCode::F9)},
    {"kf10", Extended(ScanCode::F10)},
    {"kf11", Extended(ScanCode::F11)},
    {"kf12", Extended(ScanCode::F12)},
    // The keypad's corners, as some terminals name them.
    {"ka1", Extended(ScanCode::Home)},
    {"ka3", Extended(ScanCode::PageUp)},
    {"kc1", Extended(ScanCode::End)},
    {"kc3", Extended(ScanCode::PageDown)},
    {"kent", KeyPress{PcKey::Enter, 0}},
};

// Only escape sequences: a single byte is a typed character.
void ReadKeys(TerminalStrings& strings) {
  for (const NamedKey& key : DescribedKeys) {
    const std::string bytes = Capability(key.Name);
    if (bytes.size() >= 2 && bytes[0] == '\x1b') strings.Keys.emplace_back(bytes, key.Key);
  }
}

void ReadLineDrawing(TerminalStrings& strings) {
  const std::string pairs = Capability("acsc");
  strings.LineDrawingOn = PaddedCapability("smacs");
  strings.LineDrawingOff = PaddedCapability("rmacs");
  if (pairs.empty() || strings.LineDrawingOn.empty() || strings.LineDrawingOff.empty()) {
    strings.LineDrawingOn.clear();
    strings.LineDrawingOff.clear();
    return;
  }
  strings.LineDrawingSetUp = PaddedCapability("enacs");
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const auto letter = static_cast<unsigned char>(pairs[i]);
    if (letter < strings.LineDrawing.size()) strings.LineDrawing[letter] = pairs[i + 1];
  }
}

// Nothing of our own is left where the terminal has no string.
void ReadScreenStrings(TerminalStrings& strings) {
  const std::string cuf1 = Capability("cuf1"), cuf = Capability("cuf");
  strings.CursorTo = TwoNumbers("cup");
  strings.Right = [cuf1, cuf](int count) { return Right(cuf1, cuf, count); };
  strings.Region = TwoNumbers("csr");
  strings.RegionKept = true;
  strings.CarriageReturn = PaddedCapability("cr");
  strings.Left = PaddedCapability("cub1");
  strings.Down = PaddedCapability("cud1");
  strings.NextLine =
      strings.CarriageReturn.empty() || strings.Down.empty() ? "" : strings.CarriageReturn + strings.Down;
  strings.ScrollUp = PaddedCapability("ind");
  strings.EraseLine = PaddedCapability("el");
  strings.EraseBelow = PaddedCapability("ed");
  strings.Clear = PaddedCapability("clear");
  strings.EraseInColour = Flag("bce");
  strings.HideCursor = PaddedCapability("civis");
  strings.ShowCursor = PaddedCapability("cnorm");
  if (strings.ShowCursor.empty()) strings.HideCursor.clear();
  strings.HiddenCursorStays = !strings.HideCursor.empty();
  strings.NoWrap = PaddedCapability("rmam");
  strings.Wrap = PaddedCapability("smam");
  strings.LastCellScrolls = Flag("am") && !Flag("xenl") && strings.NoWrap.empty();
  strings.AltScreenOn = PaddedCapability("smcup");
  strings.AltScreenOff = PaddedCapability("rmcup");
  strings.KeypadOn = PaddedCapability("smkx");
  strings.KeypadOff = PaddedCapability("rmkx");
  strings.Bell = PaddedCapability("bel");
}

void ReadPens(TerminalStrings& strings, const OutputChoice& choice) {
  strings.Reset = PaddedCapability("sgr0");
  strings.Bold = PaddedCapability("bold");
  strings.Blink = PaddedCapability("blink");
  strings.Reverse = PaddedCapability("rev");
  strings.Colours = ColourCount(choice);
  strings.Foreground = OneNumber("setaf");
  strings.Background = OneNumber("setab");
  strings.AnsiPens = AnsiPens(strings);
}

}  // namespace

bool TerminfoStrings(const char* term, int ttyFd, const OutputChoice& choice, TerminalStrings& strings) {
  // A description read before goes: one stays set up at a time.
  if (TERMINAL* before = set_curterm(nullptr)) del_curterm(before);
  int error = 0;
  if (term == nullptr || *term == '\0' || setupterm(term, ttyFd, &error) != OK) return false;
  strings = TerminalStrings{};
  ReadScreenStrings(strings);
  if (!strings.CursorTo) return false;
  ReadPens(strings, choice);
  ReadLineDrawing(strings);
  ReadKeys(strings);
  // GNU screen's alternate screen is off unless its user turns it on.
  strings.AltScreenUnsure = getenv("STY") != nullptr;
  // GNU screen keeps every row scrolled off its top in its scrollback, on
  // its alternate screen too (as a blank): the browser's rows are drawn
  // instead of scrolled.
  if (strings.AltScreenUnsure) strings.ScrollUp.clear();
  return true;
}

bool ChosenLook(const OutputChoice& choice, const char* term, int ttyFd, TerminalStrings& described, AnsiLook& look) {
  look = AnsiLook{choice.Chars, choice.Colour, choice.DelIsBackspace, choice.ScrollRegion, choice.ReaderCursor};
  if (choice.Output != TerminalOutput::Terminfo) return true;
  if (!TerminfoStrings(term, ttyFd, choice, described)) return false;
  look.Strings = &described;
  // Terminal emulators send DEL for Backspace.
  look.DelIsBackspace = true;
  look.ScrollRegion = described.Region != nullptr;
  return true;
}
