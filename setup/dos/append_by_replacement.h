#pragma once
// Appending to another program's file without ever leaving half an append in
// it: the old bytes and the new lines go into a temporary copy, which is
// flushed and renamed over the file. The old bytes are kept exactly, apart
// from what an append itself changes: the file is cut at the first
// character 26 in its last 128 bytes, and a last line without a line end
// gets one, so that the first new line does not join it (a lone line feed
// counts as a line end, as Linux writes it). The file streams
// through: however long it is, only a read's worth is held at once. The
// caller holds the replacement's lock (file_replacement.h).
#include <string>
#include <string_view>
#include <vector>

// 0 or the DOS error; a failure leaves the file as it was and no temporary.
int AppendLinesByReplacement(std::string_view dosPath, std::string_view tempDosPath,
                             const std::vector<std::string>& lines);
