#include "lord/game_rights.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "config/bank_config.h"
#include "config/module_config.h"
#include "dos/dos_path.h"
#include "dos/file_owner.h"
#include "dos/root_owned_path.h"
#include "dos/run_identity.h"
#include "frame/program_dir.h"
#include "frame/text_helpers.h"
#include "lord/module_list.h"

std::string GameUserName;

namespace {

GameUser OwnerOf(const struct stat& dir, const char* whose) {
  gid_t group = dir.st_gid;
  std::vector<gid_t> groups = UserGroups(dir.st_uid, group);
  return {dir.st_uid, dir.st_gid, std::move(groups), whose};
}

bool InGroup(const GameUser& user, gid_t gid) {
  return std::find(user.Groups.begin(), user.Groups.end(), gid) != user.Groups.end();
}

// R_OK, W_OK and X_OK by the mode's bits of the class the user falls in:
// the owner's, else the group's, else everyone's. Root may do all.
int RightsOf(const GameUser& user, const struct stat& info) {
  if (user.Uid == 0) return R_OK | W_OK | X_OK;
  if (info.st_uid == user.Uid) return static_cast<int>((info.st_mode >> 6) & 7);
  if (InGroup(user, info.st_gid)) return static_cast<int>((info.st_mode >> 3) & 7);
  return static_cast<int>(info.st_mode & 7);
}

// The class whose bits decide for the user, as chmod names it.
char ClassOf(const GameUser& user, const struct stat& info) {
  if (info.st_uid == user.Uid) return 'u';
  return InGroup(user, info.st_gid) ? 'g' : 'o';
}

std::string ModeText(const struct stat& info) {
  std::string text = S_ISDIR(info.st_mode) ? "d" : "-";
  for (int shift = 6; shift >= 0; shift -= 3)
    for (const auto& [bit, letter] : {std::pair{4, 'r'}, {2, 'w'}, {1, 'x'}})
      text += (info.st_mode >> shift) & bit ? letter : '-';
  return text;
}

std::string NeedText(int need) {
  return need == (R_OK | W_OK) ? "read and write" : need == R_OK ? "read" : need == X_OK ? "enter" : "list";
}

bool RunInGroup(gid_t gid) {
  if (getegid() == gid) return true;
  std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
  groups.resize(static_cast<size_t>(std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// A file as a replacement made by this run leaves it: the old one's mode,
// its owner where the run may give it (root only), its group where the run
// is in it; otherwise the run's own, as a file it makes. A new file has the
// mode a created file gets.
struct stat AsReplaced(const struct stat* old, const struct stat& dir) {
  struct stat after = {};
  if (old != nullptr) {
    after = *old;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    after.st_mode = S_IFREG | (0666 & ~mask);
    after.st_uid = geteuid();
    after.st_gid = getegid();
  }
  if (geteuid() == 0) return after;
  const gid_t made = (dir.st_mode & S_ISGID) != 0 ? dir.st_gid : getegid();
  after.st_uid = geteuid();
  if (old == nullptr || !RunInGroup(old->st_gid)) after.st_gid = made;
  return after;
}

enum class Write { Kept, Replaced, ReplacedOrMade };

struct Judge {
  const GameUser& User;
  std::string Change;  // as the findings name it
  std::vector<EntryFinding> List;
  std::vector<std::pair<dev_t, ino_t>> Seen;

  bool FirstTime(const struct stat& info) {
    const std::pair key(info.st_dev, info.st_ino);
    if (std::find(Seen.begin(), Seen.end(), key) != Seen.end()) return false;
    Seen.push_back(key);
    return true;
  }
  std::string Who() const { return UserName(User.Uid) + ", the user the game runs as,"; }
  void Add(std::string text, EntryFault fault = EntryFault::Rights) {
    List.push_back({EntrySubject::GameRights, fault, std::move(text)});
  }

  // Every directory from the root down: each entered, the last also listed
  // (the emulator lists a directory to find a name whatever its case).
  // True when the user may.
  bool Directory(const std::string& linuxDir) {
    std::error_code ignored;
    const std::filesystem::path dir = std::filesystem::absolute(linuxDir, ignored).lexically_normal();
    std::filesystem::path at;
    for (auto part = dir.begin(); part != dir.end(); ++part) {
      at /= *part;
      if (part->empty()) continue;  // the final "/"
      struct stat info;
      if (stat(at.c_str(), &info) != 0) return false;
      const bool last = std::next(part) == dir.end() || std::next(part)->empty();
      const int need = last ? R_OK | X_OK : X_OK;
      if ((RightsOf(User, info) & need) == need) continue;
      if (!FirstTime(info)) return false;
      std::string path = at.string();
      if (!path.ends_with('/')) path += '/';
      Add(Who() + " cannot " + NeedText(need) + " " + path + " (" + OwnerName(info.st_uid, info.st_gid) + " " +
          ModeText(info) + "): chmod " + ClassOf(User, info) + (last ? "+rx " : "+x ") + ShellWord(path));
      return false;
    }
    return true;
  }

  // A file the game reads (need R_OK) or also writes, as the change
  // leaves it.
  void File(const DosFileName& name, int need, Write write) {
    const std::optional<std::string> path = ResolveDosPath(name);
    if (!path) return;
    struct stat now, dir;
    const bool there = stat(path->c_str(), &now) == 0;
    if ((!there && write != Write::ReplacedOrMade) || stat(DirectoryOf(*path).c_str(), &dir) != 0) return;
    const bool replaced = write != Write::Kept;
    if (!Directory(DirectoryOf(*path))) return;
    const struct stat after = replaced ? AsReplaced(there ? &now : nullptr, dir) : now;
    const int rights = RightsOf(User, after);
    if ((rights & need) == need) return;
    // A file the game reads but cannot write works until it writes there:
    // said, and the change goes on.
    const EntryFault fault = (rights & R_OK) != 0 ? EntryFault::Warning : EntryFault::Rights;
    if (there && !FirstTime(now)) return;
    std::error_code ignored;
    const std::string shown = std::filesystem::absolute(*path, ignored).lexically_normal().string();
    const std::string state = OwnerName(after.st_uid, after.st_gid) + " " + ModeText(after);
    if (there && after.st_uid == now.st_uid && after.st_gid == now.st_gid)
      Add(Who() + " cannot " + NeedText(need) + " " + shown + " (" + state + "): chown " +
              OwnerName(User.Uid, User.Gid) + " " + ShellWord(shown),
          fault);
    else
      Add(Who() + " could not " + NeedText(need) + " " + shown + " after " + Change + ", which leaves it " + state +
              ": run igmsetup as " + UserName(User.Uid),
          fault);
  }
};

}  // namespace

std::optional<GameUser> FindGameUser(std::string& why) {
  why.clear();
  if (!GameUserName.empty()) {
    const passwd* user = getpwnam(GameUserName.c_str());
    if (user == nullptr) {
      why = "--game-user=" + GameUserName + ": no such user";
      return std::nullopt;
    }
    gid_t group = user->pw_gid;
    std::vector<gid_t> groups = UserGroups(user->pw_uid, group);
    return GameUser{user->pw_uid, user->pw_gid, std::move(groups), "the game's user"};
  }
  const FoundDirectory lord = FindSettingDirectory(ModuleConfig.RedDragonDir);
  struct stat lordInfo, moduleInfo;
  if (!lord.Exists || stat(lord.LinuxPath.c_str(), &lordInfo) != 0) return std::nullopt;
  if (lordInfo.st_uid == 0 && stat(ProgramDir().c_str(), &moduleInfo) == 0 && moduleInfo.st_uid != 0)
    return OwnerOf(moduleInfo, "the module's directory");
  return OwnerOf(lordInfo, "Lord's directory");
}

std::vector<EntryFinding> GameRightsFindings(GameChange change, std::string_view verb) {
  std::string why;
  const std::optional<GameUser> user = FindGameUser(why);
  if (!user) {
    if (why.empty()) return {};
    return {{EntrySubject::GameRights, EntryFault::Rights, why}};
  }
  static constexpr const char* Changes[] = {"install", "uninstall", "set", "set"};
  Judge judge{*user, verb.empty() ? Changes[static_cast<int>(change)] : std::string(verb), {}, {}};
  const bool settings = change == GameChange::ModuleSettings || change == GameChange::BankSettings;
  if (!settings) {
    const std::string lord = WithBackslash(ModuleConfig.RedDragonDir);
    const FoundDirectory dir = FindSettingDirectory(ModuleConfig.RedDragonDir);
    if (dir.Exists && judge.Directory(dir.LinuxPath)) {
      const bool install = change == GameChange::Install;
      judge.File(lord + ListName, R_OK | W_OK, install ? Write::ReplacedOrMade : Write::Replaced);
      if (install) judge.File(lord + NewsName, R_OK | W_OK, Write::Kept);
    }
  }
  if (change == GameChange::Install) {
    const FoundDirectory dir = FindSettingDirectory(ModuleConfig.ModuleDir);
    if (dir.Exists) judge.File(WithBackslash(ModuleConfig.ModuleDir) + ProgramFileName, R_OK, Write::Kept);
  }
  if (change == GameChange::Install || change == GameChange::ModuleSettings)
    judge.File(DosFileName{ProgramDir(), ConfigFileName}, R_OK, settings ? Write::Replaced : Write::Kept);
  if (change == GameChange::Install || change == GameChange::BankSettings)
    judge.File(BankFileName, R_OK, settings ? Write::Replaced : Write::Kept);
  return judge.List;
}
