/*
 * Matches terminal and character set names by plain text rules, without asking the system
 * anything. A name the rules do not know gives no answer, and the choice of character set then
 * falls to the next source, down to ASCII.
 */
#include "term/terminal_names.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view BbsTerminals[] = {"syncterm", "ansi-bbs",  "ansi.sys", "pc3",
                                             "pcansi",   "ansi80x25", "cons25"};

}  // namespace

bool NamesOneOf(std::span<const std::string_view> names, std::string_view term) {
  return std::any_of(names.begin(), names.end(), [term](std::string_view name) {
    // The dash keeps longer names apart: "pc3-x" matches "pc3", but "pc3x" does not.
    return term == name ||
           (term.size() > name.size() && term.substr(0, name.size()) == name && term[name.size()] == '-');
  });
}

bool IsBbsTerminal(std::string_view term) { return NamesOneOf(BbsTerminals, term); }

std::optional<Charset> CharsetOfName(std::string_view name) {
  std::string normalised;
  // "IBM-437" and "ibm437" both become "IBM437".
  for (const char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)))
      normalised += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (normalised == "CP437" || normalised == "IBM437" || normalised == "437" || normalised == "CSPC8CODEPAGE437")
    return Charset::Cp437;
  if (normalised == "UTF8") return Charset::Utf8;
  return std::nullopt;
}

Charset CharsetShown(const std::optional<std::string>& mmCharset, std::string_view localeCharset, bool pcFont) {
  // An unknown name such as "latin1" is passed over as if unset.
  if (mmCharset)
    if (const std::optional<Charset> named = CharsetOfName(*mmCharset)) return *named;
  const std::optional<Charset> locale = CharsetOfName(localeCharset);
  if (locale == Charset::Cp437 || pcFont) return Charset::Cp437;
  return locale == Charset::Utf8 ? Charset::Utf8 : Charset::Ascii;
}

std::optional<std::string> TerminalUnfit(const std::optional<std::string>& term, bool described,
                                         bool cursorAddressing) {
  if (!term || term->empty()) return "TERM is not set";
  // An undescribed terminal is not refused for lacking cursor addressing, as nothing is known of
  // it.
  if (*term == "dumb" || (described && !cursorAddressing))
    return "this terminal cannot place the cursor (TERM=" + *term + ")";
  return std::nullopt;
}
