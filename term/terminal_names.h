#pragma once
// What a terminal's name and the environment's character set names say:
// the BBS terminals, the character set shown, and whether the screen can
// play there at all.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "term/charset.h"

// term is one of names, or a variant of one ("pcansi-25", "cons25-debian").
bool NamesOneOf(std::span<const std::string_view> names, std::string_view term);

// BBS terminals and PC consoles (SyncTERM, pc3 and their kind), which show
// the PC's font and which no terminal description shows well.
bool IsBbsTerminal(std::string_view term);

// "CP437", "ibm437", "IBM-437", "utf8" ...: letters and digits in any case;
// none for any other name.
std::optional<Charset> CharsetOfName(std::string_view name);

// MM_CHARSET where it names UTF-8 or code page 437; else a code page 437
// locale; else code page 437 where the terminal shows the PC's font (a BBS
// terminal, whatever the login's locale says); else a UTF-8 locale; else
// ASCII.
Charset CharsetShown(const std::optional<std::string>& mmCharset, std::string_view localeCharset, bool pcFont);

// Why the screen cannot be shown in this terminal, in a few words: TERM
// unset or empty, dumb, or described without a way to place the cursor.
// None where it can (an unknown TERM is taken for ANSI).
std::optional<std::string> TerminalUnfit(const std::optional<std::string>& term, bool described, bool cursorAddressing);
