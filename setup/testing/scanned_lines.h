#pragma once
// The lines of a file as the list's copies read them, for the reader's
// tests and fuzz target.
#include <string>
#include <vector>

#include "dos/text_reader.h"

// Scanned where they lie whole in the buffer, stopping at the lengths and
// at any line end but CR LF, and read by pieces elsewhere. A scan that
// breaks its own rules names the rule in `broken` (else it stays empty).
std::vector<std::string> ScannedLines(TextReader& reader, const std::vector<size_t>& lengths, std::string& broken);
