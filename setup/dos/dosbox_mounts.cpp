#include "dos/dosbox_mounts.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Options of mount that take the next word as their value.
constexpr std::string_view ValueOptions[] = {"-t", "-size", "-label", "-freesize", "-usecd"};

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t\r") + 1 - start);
}

// The words of a command line; double quotes keep spaces in a word.
std::optional<std::vector<std::string>> Words(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inWord) words.push_back(word);
  return words;
}

bool IsMountLine(std::string_view line) {
  const std::string lower = Lower(line.substr(0, 6));
  return lower == "mount" || lower == "mount " || lower == "mount\t";
}

int DriveIndex(const std::string& word) {
  if (word.empty() || word.size() > 2 || (word.size() == 2 && word[1] != ':')) return -1;
  const char letter = char(std::toupper(static_cast<unsigned char>(word[0])));
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

struct MountLine {
  bool Unmount = false;
  std::vector<std::string> Arguments;  // without the options
};

// One mount command: the empty text, or what is wrong with it.
std::string ApplyMount(const std::vector<std::string>& words, const std::string& home, DriveMapRecord& map) {
  MountLine mount;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string option = Lower(words[i]);
    if (!option.starts_with('-')) {
      mount.Arguments.push_back(words[i]);
    } else if (option == "-u") {
      mount.Unmount = true;
    } else if (std::find(std::begin(ValueOptions), std::end(ValueOptions), option) != std::end(ValueOptions)) {
      ++i;  // and its value
    }
  }
  // Without arguments mount only lists the drives.
  if (mount.Arguments.empty() && !mount.Unmount) return {};
  const int index = mount.Arguments.empty() ? -1 : DriveIndex(mount.Arguments[0]);
  if (index < 0) return "names no drive letter";
  if (mount.Unmount) {
    if (mount.Arguments.size() != 1) return "unmounts more than one drive";
    map[index].clear();
    return {};
  }
  if (mount.Arguments.size() < 2) return "names no directory";
  if (mount.Arguments.size() > 2) return "has more than a drive and a directory (a directory with spaces needs quotes)";
  std::string dir = mount.Arguments[1];
  if (dir == "~" || dir.starts_with("~/")) {
    if (home.empty()) return "names \"~\", but the file's owner has no home directory";
    dir = home + dir.substr(1);
  }
  if (!dir.starts_with('/')) return "names a directory that does not start at /";
  // A NUL would cut the directory short where it is opened.
  if (dir.find('\0') != std::string::npos) return "names a directory with a NUL byte in it";
  // DOSBox keeps a drive's first mount; a second one only fails.
  if (map[index].empty()) map[index] = dir;
  return {};
}

// The text of the open file, which must be a regular file; info becomes
// its. The empty text, or what is wrong.
// A DOSBox configuration is a few kilobytes: a larger file (a sparse one,
// a file of /proc whose size says nothing) is no configuration, and is not
// read into memory whole.
constexpr size_t MaxConfigBytes = 1 << 20;
constexpr const char* TooLarge = "is larger than 1 MB: not a DOSBox configuration";

std::string ReadOpenFile(int fd, struct stat& info, std::string& text) {
  if (fstat(fd, &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  if (info.st_size > static_cast<off_t>(MaxConfigBytes)) return TooLarge;
  char chunk[16 * 1024];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0) return {};
    if (n > 0)
      text.append(chunk, static_cast<size_t>(n));
    else if (errno != EINTR)
      return std::strerror(errno);
    if (text.size() > MaxConfigBytes) return TooLarge;
  }
}

}  // namespace

std::string ParseDosboxMounts(std::string_view text, const std::string& home, DriveMapRecord& map) {
  DriveMapRecord parsed;
  bool inAutoexec = false, mounted = false;
  size_t number = 0;
  for (size_t start = 0; start < text.size(); ++number) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    std::string_view line = Trimmed(raw);
    if (line.starts_with('[') && line.ends_with(']')) {
      inAutoexec = Lower(Trimmed(line.substr(1, line.size() - 2))) == "autoexec";
      continue;
    }
    if (line.starts_with('@')) line.remove_prefix(1);
    if (!inAutoexec || !IsMountLine(line)) continue;
    std::string where = "line " + std::to_string(number + 1);
    where.append(" \"").append(Trimmed(raw)).append("\"");
    const std::optional<std::vector<std::string>> words = Words(line);
    if (!words) return where + " has a quote that does not end";
    if (const std::string error = ApplyMount(*words, home, parsed); !error.empty())
      return where.append(" ").append(error);
    mounted = true;
  }
  if (!mounted) return "no mount line in its [autoexec] section";
  map = parsed;
  return {};
}

std::string ReadDosboxMounts(const std::string& path, DriveMapRecord& map) {
  // Only a regular file: reading a FIFO could wait for ever, a device go on
  // for ever. Looked at before the open, and asked again of the file
  // opened, which the file's owner may have swapped meanwhile.
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return path + ": " + std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return path + ": not a regular file";
  if (info.st_size > static_cast<off_t>(MaxConfigBytes)) return path + " " + TooLarge;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return path + ": " + std::strerror(errno);
  std::string text;
  const std::string readError = ReadOpenFile(fd, info, text);
  close(fd);
  if (readError == TooLarge) return path + " " + readError;
  if (!readError.empty()) return path + ": " + readError;
  const passwd* owner = getpwuid(info.st_uid);
  const std::string home = owner != nullptr && owner->pw_dir != nullptr ? owner->pw_dir : "";
  if (const std::string error = ParseDosboxMounts(text, home, map); !error.empty()) return path + " " + error;
  return {};
}
