#include "dos/run_copies.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "dos/file_owner.h"

namespace {

constexpr std::string_view Marks[] = {".new-", ".old-"};
constexpr size_t MaxPidDigits = 10;

// The process id in a copy's name, or 0 when the name is not a copy of base.
pid_t CopyOwner(std::string_view name, std::string_view base) {
  if (!name.starts_with(base)) return 0;
  name.remove_prefix(base.size());
  for (std::string_view mark : Marks) {
    if (!name.starts_with(mark)) continue;
    const std::string_view digits = name.substr(mark.size());
    if (digits.empty() || digits.size() > MaxPidDigits || digits.find_first_not_of("0123456789") != digits.npos)
      return 0;
    const long long pid = std::stoll(std::string(digits));
    return pid > 0 && pid <= INT32_MAX ? static_cast<pid_t>(pid) : 0;
  }
  return 0;
}

bool Alive(pid_t pid) { return pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

std::string RunCopyPath(const std::string& target, RunCopy kind) {
  return target + std::string(Marks[kind == RunCopy::New ? 0 : 1]) + std::to_string(getpid());
}

void RemoveCopiesOfDeadRuns(const std::string& target) {
  const std::string dir = DirectoryOf(target);
  const std::string base = std::filesystem::path(target).filename().string();
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.c_str()), closedir);
  if (!listing) return;
  while (const dirent* entry = readdir(listing.get())) {
    const pid_t owner = CopyOwner(entry->d_name, base);
    if (owner != 0 && !Alive(owner)) unlinkat(dirfd(listing.get()), entry->d_name, 0);
  }
}
