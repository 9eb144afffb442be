#pragma once
// Which terminal output and character set the program uses, from what the
// environment says of the terminal and what the user asked for.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "term/charset.h"

enum class TerminalOutput {
  Direct,    // ANSI-BBS written straight to the terminal
  Terminfo,  // through the terminal library and the terminal description
  Refused,   // the terminal cannot show the screen
};

struct TerminalFacts {
  std::optional<std::string> Term;            // TERM; none when unset
  bool Described = false;                     // the system has a terminal description for TERM
  bool CursorAddressing = false;              // that description can place the cursor
  std::optional<std::string> MmCharset;       // MM_CHARSET
  std::string LocaleCharset;                  // nl_langinfo(CODESET)
  bool NoColour = false;                      // NO_COLOR is set and not empty
  std::optional<uint8_t> EraseChar;           // the terminal's erase character (stty erase)
  std::optional<TerminalOutput> AskedOutput;  // --terminal=
  std::optional<Charset> AskedCharset;        // --charset=
};

struct OutputChoice {
  TerminalOutput Output = TerminalOutput::Terminfo;
  Charset Chars = Charset::Utf8;
  bool Colour = true;
  bool DelIsBackspace = false;  // the direct output on a terminal that is no BBS terminal
  bool ScrollRegion = false;    // the direct output on SyncTERM
  bool ReaderCursor = false;    // --cursor: the cursor stays shown at the user's place
  std::string Refusal;          // one line, for Refused
};

OutputChoice ChooseOutput(const TerminalFacts& facts);

// The values of --terminal= ("ansi-bbs", "terminfo") and --charset=
// ("cp437", "utf-8", "ascii"); none for anything else.
std::optional<TerminalOutput> TerminalOutputNamed(std::string_view name);
std::optional<Charset> CharsetNamed(std::string_view name);
// The same names the other way; empty for Refused.
std::string_view TerminalOutputName(TerminalOutput output);
std::string_view CharsetName(Charset chars);
