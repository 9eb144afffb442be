#include "terminal_caps.h"

#include <strings.h>

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "term/terminal_names.h"

namespace {

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

}  // namespace

TerminalColours ColoursFrom(const char* colorterm, int terminfoColours) {
  if (colorterm && (SameName(colorterm, "truecolor") || SameName(colorterm, "24bit"))) return TerminalColours::Direct;
  if (terminfoColours >= 256) return TerminalColours::Indexed256;
  if (terminfoColours >= 16) return TerminalColours::Indexed16;
  return TerminalColours::Indexed8;
}

TerminalCharset CharsetFrom(const char* term, const char* mmCharset, const char* localeCodeset) {
  const std::optional<std::string> mm = mmCharset ? std::optional<std::string>(mmCharset) : std::nullopt;
  return CharsetShown(mm, localeCodeset ? localeCodeset : "", term && IsBbsTerminal(term));
}

std::string TerminalRefusal(const char* term, bool described, bool cursorAddressing) {
  const std::optional<std::string> name = term ? std::optional<std::string>(term) : std::nullopt;
  const std::optional<std::string> unfit = TerminalUnfit(name, described, cursorAddressing);
  return unfit ? *unfit + "; set TERM to your terminal's type" : std::string();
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
