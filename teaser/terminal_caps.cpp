#include "terminal_caps.h"

#include <strings.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// BBS terminals and PC consoles, which show the PC's own font; a name counts
// with its variants ("pcansi-25", "cons25-debian").
constexpr std::string_view BbsTerminals[] = {"syncterm", "ansi-bbs",  "ansi.sys", "pc3",
                                             "pcansi",   "ansi80x25", "cons25"};

bool IsBbsTerminal(const char* term) {
  if (!term) return false;
  const std::string_view name = term;
  for (std::string_view bbs : BbsTerminals)
    if (name == bbs || (name.size() > bbs.size() && name.substr(0, bbs.size()) == bbs && name[bbs.size()] == '-'))
      return true;
  return false;
}

// "CP437", "ibm437", "IBM-437", "utf8" ...: letters and digits, in any case.
std::optional<TerminalCharset> CharsetNamed(const char* name) {
  if (!name) return std::nullopt;
  std::string normalised;
  for (const char* c = name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c)))
      normalised += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  if (normalised == "UTF8") return TerminalCharset::Utf8;
  for (std::string_view cp437 : {"CP437", "IBM437", "437", "CSPC8CODEPAGE437"})
    if (normalised == cp437) return TerminalCharset::Cp437;
  return std::nullopt;
}

}  // namespace

TerminalColours ColoursFrom(const char* colorterm, int terminfoColours) {
  if (colorterm && (SameName(colorterm, "truecolor") || SameName(colorterm, "24bit"))) return TerminalColours::Direct;
  if (terminfoColours >= 256) return TerminalColours::Indexed256;
  if (terminfoColours >= 16) return TerminalColours::Indexed16;
  return TerminalColours::Indexed8;
}

TerminalCharset CharsetFrom(const char* term, const char* mmCharset, const char* localeCodeset) {
  if (const std::optional<TerminalCharset> named = CharsetNamed(mmCharset)) return *named;
  const std::optional<TerminalCharset> locale = CharsetNamed(localeCodeset);
  if (locale == TerminalCharset::Cp437) return TerminalCharset::Cp437;
  if (IsBbsTerminal(term)) return TerminalCharset::Cp437;
  return locale == TerminalCharset::Utf8 ? TerminalCharset::Utf8 : TerminalCharset::Ascii;
}

bool DrawsQuadrants(const char* term, const char* termProgram, const char* vteVersion, const char* kittyWindow) {
  const std::string_view name = term ? term : "";
  if (name == "xterm-kitty" || (kittyWindow && *kittyWindow)) return true;
  if (name == "foot" || name.rfind("foot-", 0) == 0) return true;
  if (termProgram && std::string_view(termProgram) == "WezTerm") return true;
  // VTE_VERSION is 5200 for 0.52, whose font of its own has the block elements.
  int version = 0;
  if (vteVersion) std::from_chars(vteVersion, vteVersion + std::strlen(vteVersion), version);
  return version >= 5200;
}

std::string TerminalRefusal(const char* term, bool described, bool cursorAddressing) {
  const std::string hint = "; set TERM to your terminal's type";
  if (!term || !*term) return "TERM is not set" + hint;
  if (std::string_view(term) == "dumb" || (described && !cursorAddressing))
    return "this terminal cannot place the cursor (TERM=" + std::string(term) + ")" + hint;
  return {};
}
