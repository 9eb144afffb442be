// Fuzz target for the DOS text line reader and the two configuration
// loaders: any bytes as a file must read by the line rules, also where a
// lone line feed ends a line and the lines are scanned in the buffer, and
// the loaders must fill their records from them without failing. The target works in
// a scratch directory of its own, so give libFuzzer absolute paths:
//   config_files_fuzz -artifact_prefix=$PWD/ $PWD/corpus
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/bank_config.h"
#include "config/module_config.h"
#include "dos/text_reader.h"
#include "testing/fuzz_require.h"
#include "testing/scanned_lines.h"

namespace {

// The line rules, straight from their wording, over bytes in memory: a
// carriage return ends a line, a line feed right after it is skipped, and
// with lineFeedEnds a lone line feed ends one too; each line is cut to cut
// characters.
std::vector<std::string> ModelLines(const std::string& data, bool lineFeedEnds, size_t cut) {
  std::vector<std::string> lines;
  const size_t end = std::min(data.find('\x1a'), data.size());
  size_t pos = 0;
  while (pos < end) {
    size_t lineEnd = data.find_first_of(lineFeedEnds ? "\r\n" : "\r", pos);
    if (lineEnd == std::string::npos || lineEnd > end) lineEnd = end;
    lines.push_back(data.substr(pos, std::min(lineEnd - pos, cut)));
    pos = lineEnd + 1;
    if (lineEnd < end && data[lineEnd] == '\r' && pos < end && data[pos] == '\n') ++pos;
  }
  return lines;
}

void WriteFile(const char* name, const std::string& data) {
  FILE* file = std::fopen(name, "wb");
  Require(file != nullptr, "scratch file can be written");
  const size_t written = std::fwrite(data.data(), 1, data.size(), file);
  Require(std::fclose(file) == 0 && written == data.size(), "scratch file written");
}

char Scratch[] = "/tmp/config-fuzz-XXXXXX";

void RemoveScratch() {
  for (const char* name : {"tc.cfg", "tcbank.cfg"}) unlink((std::string(Scratch) + "/" + name).c_str());
  rmdir(Scratch);
}

std::string ScratchDir() {
  Require(mkdtemp(Scratch) != nullptr, "scratch directory");
  Require(chdir(Scratch) == 0, "enter scratch directory");
  Require(std::atexit(RemoveScratch) == 0, "scratch directory removed at exit");
  return std::string(Scratch) + "/";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static const std::string dir = ScratchDir();
  const std::string data(reinterpret_cast<const char*>(bytes), size);
  WriteFile("tc.cfg", data);
  WriteFile("tcbank.cfg", data);

  TextReader reader;
  Require(OpenTextForReading(reader, "tc.cfg") == 0, "open");
  std::vector<std::string> lines;
  std::string line;
  while (!TextEof(reader)) {
    Require(ReadTextLine(reader, line) == 0, "no read error");
    lines.push_back(line);
  }
  Require(ReadTextLine(reader, line) == 0 && line.empty(), "a line past the end is empty");
  Require(CloseText(reader) == 0 && reader.Error == 0, "no read error");
  Require(lines == ModelLines(data, false, 255), "lines follow the DOS rules");

  TextReader list;
  list.LineFeedEndsLine = true;
  Require(OpenTextForReading(list, "tc.cfg") == 0, "open as a list");
  const std::vector<size_t> lengths = {size % 5, size % 61};
  std::string broken;
  const std::vector<std::string> scanned = ScannedLines(list, lengths, broken);
  Require(broken.empty(), broken.c_str());
  Require(scanned == ModelLines(data, true, std::string::npos), "scanned lines follow the list's rules");

  ModuleConfig = ModuleConfigRecord{};
  LoadModuleConfig(dir + "tc.cfg");
  const std::string nothing;
  Require(ModuleConfig.RedDragonDir == (lines.size() > 0 ? lines[0] : nothing), "line 1 is Lord's directory");
  Require(ModuleConfig.ModuleDir == (lines.size() > 1 ? lines[1] : nothing), "line 2 is the module's directory");
  // Each field is its line's, whatever follows line 22.
  auto lineAt = [&](size_t n) -> const std::string& { return n <= lines.size() ? lines[n - 1] : nothing; };
  Require(ModuleConfig.HorseCost == lineAt(3), "HorseCost is line 3");
  Require(ModuleConfig.HorseRefund == lineAt(4), "HorseRefund is line 4");
  Require(ModuleConfig.MaxRandomEvents == lineAt(22), "MaxRandomEvents is line 22");

  BankConfig = BankConfigRecord{};
  LoadBankConfig();
  Require(BankConfig.MaxBankMoney == (lines.size() > 0 ? lines[0] : nothing), "bank line 1");
  Require(BankConfig.MaxStableHorses == (lines.size() > 5 ? lines[5] : nothing), "bank line 6");
  return 0;
}
