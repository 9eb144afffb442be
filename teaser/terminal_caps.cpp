#include "terminal_caps.h"

#include <strings.h>

namespace {

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

}  // namespace

TerminalColours ColoursFrom(const char* colorterm, int terminfoColours) {
  if (colorterm && (SameName(colorterm, "truecolor") || SameName(colorterm, "24bit"))) return TerminalColours::Direct;
  if (terminfoColours >= 256) return TerminalColours::Indexed256;
  if (terminfoColours >= 16) return TerminalColours::Indexed16;
  return TerminalColours::Indexed8;
}

TerminalCharset CharsetFrom(const char* mmCharset, const char* localeCodeset) {
  const char* name = mmCharset && *mmCharset ? mmCharset : localeCodeset;
  if (!name) return TerminalCharset::Ascii;
  if (SameName(name, "UTF-8") || SameName(name, "UTF8")) return TerminalCharset::Utf8;
  for (const char* cp437 : {"CP437", "IBM437", "437", "IBM-437", "CSPC8CODEPAGE437"}) {
    if (SameName(name, cp437)) return TerminalCharset::Cp437;
  }
  return TerminalCharset::Ascii;
}
