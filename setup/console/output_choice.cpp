#include "console/output_choice.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "term/terminal_names.h"

namespace {

// "ansi" claims a terminal that wraps as soon as the last column is written,
// which every terminal emulator using that name does not: the terminal
// library then places the rest of the row one off. The direct output never
// relies on wrapping, and keeps the login's character set there.
constexpr std::string_view WrapUnsureTerminals[] = {"ansi"};

// Terminals known to keep a scrolling region (CSI top ; bottom r).
constexpr std::string_view ScrollRegionTerminals[] = {"syncterm"};

// SyncTERM sends BS for Backspace and DEL for Delete, by its own convention.
constexpr std::string_view DelIsDeleteTerminals[] = {"syncterm"};

Charset ChooseCharset(const TerminalFacts& facts, TerminalOutput output) {
  if (facts.AskedCharset) return *facts.AskedCharset;
  // A BBS terminal shows the PC's font, whatever the login's locale says.
  const bool pcFont = output == TerminalOutput::Direct && facts.Term && IsBbsTerminal(*facts.Term);
  return CharsetShown(facts.MmCharset, facts.LocaleCharset, pcFont);
}

// Terminal emulators send DEL for Backspace. The other BBS terminals' names
// stand for terminals of either kind: a Backspace sent as BS leaves DEL to
// Delete, which the terminal's erase character tells.
bool DelIsBackspace(const TerminalFacts& facts, const std::string& term) {
  constexpr uint8_t Backspace = 8;
  if (NamesOneOf(DelIsDeleteTerminals, term)) return false;
  return !IsBbsTerminal(term) || facts.EraseChar != Backspace;
}

OutputChoice Refuse(std::string why) {
  OutputChoice choice;
  choice.Output = TerminalOutput::Refused;
  choice.Refusal = std::move(why);
  return choice;
}

constexpr std::string_view DirectHint = "; set TERM to your terminal's type, or use --terminal=ansi-bbs";

OutputChoice RefuseNoCursorAddressing(const std::string& term) {
  return Refuse("this terminal cannot place the cursor (TERM=" + term + ")" + std::string(DirectHint));
}

}  // namespace

OutputChoice ChooseOutput(const TerminalFacts& facts) {
  const std::string term = facts.Term.value_or("");
  TerminalOutput output = TerminalOutput::Terminfo;
  if (facts.AskedOutput) {
    output = *facts.AskedOutput;
    if (output == TerminalOutput::Terminfo && !facts.Described)
      return Refuse("no terminal description for TERM=" + term + " on this system" + std::string(DirectHint));
    if (output == TerminalOutput::Terminfo && !facts.CursorAddressing) return RefuseNoCursorAddressing(term);
    if (output == TerminalOutput::Terminfo && ChooseCharset(facts, output) == Charset::Cp437)
      return Refuse("code page 437 needs the direct output: use --terminal=ansi-bbs");
  } else if (const std::optional<std::string> unfit =
                 TerminalUnfit(facts.Term, facts.Described, facts.CursorAddressing)) {
    return Refuse(*unfit + std::string(DirectHint));
  } else if (IsBbsTerminal(term) || NamesOneOf(WrapUnsureTerminals, term) || !facts.Described ||
             // Only the direct output writes code page 437 bytes.
             ChooseCharset(facts, output) == Charset::Cp437) {
    output = TerminalOutput::Direct;
  }
  OutputChoice choice;
  choice.Output = output;
  choice.Chars = ChooseCharset(facts, output);
  choice.Colour = !facts.NoColour;
  // The terminal library's output takes DEL as Backspace itself.
  choice.DelIsBackspace = output == TerminalOutput::Direct && DelIsBackspace(facts, term);
  choice.ScrollRegion = output == TerminalOutput::Direct && NamesOneOf(ScrollRegionTerminals, term);
  return choice;
}

namespace {

// The names of --terminal= and --charset=, both ways.
constexpr std::pair<TerminalOutput, std::string_view> OutputNames[] = {{TerminalOutput::Direct, "ansi-bbs"},
                                                                       {TerminalOutput::Terminfo, "terminfo"}};
constexpr std::pair<Charset, std::string_view> CharsetNames[] = {
    {Charset::Cp437, "cp437"}, {Charset::Utf8, "utf-8"}, {Charset::Ascii, "ascii"}};

template <typename Value, size_t N>
std::optional<Value> Named(const std::pair<Value, std::string_view> (&names)[N], std::string_view name) {
  for (const auto& [value, text] : names)
    if (text == name) return value;
  return std::nullopt;
}

template <typename Value, size_t N>
std::string_view NameOf(const std::pair<Value, std::string_view> (&names)[N], Value value) {
  for (const auto& [each, text] : names)
    if (each == value) return text;
  return {};
}

}  // namespace

std::optional<TerminalOutput> TerminalOutputNamed(std::string_view name) { return Named(OutputNames, name); }
std::optional<Charset> CharsetNamed(std::string_view name) { return Named(CharsetNames, name); }
std::string_view TerminalOutputName(TerminalOutput output) { return NameOf(OutputNames, output); }
std::string_view CharsetName(Charset chars) { return NameOf(CharsetNames, chars); }
