#pragma once
// Whether the user the host game runs as can use what a change leaves: the
// game reads and writes Lord's list and news, and the module's program
// reads TC.EXE, TC.Cfg and tcbank.cfg, each in a directory it must list.
// A file that the change replaces is judged as the replacement will leave
// it (its mode kept, its owner and group where the run may give them).
// One rule for check, the install command, the screen's (I), uninstall,
// set and restore, which name each problem in the same words.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lord/entry_rule.h"

// --game-user: the user the host game runs as, by name; empty: the owner
// of Lord's directory, or, where that is root's and the module's directory
// another user's, that user (doors run as the board's user, not as root).
extern std::string GameUserName;

struct GameUser {
  uid_t Uid;
  gid_t Gid;
  std::vector<gid_t> Groups;
  std::string Whose;  // how the findings name where the user comes from
};

// The game's user; nullopt with the reason in why (a name the system does
// not know), or with why empty where Lord's directory is not there.
std::optional<GameUser> FindGameUser(std::string& why);

// What the run is about to change; check judges what install would leave.
// Set replaces TC.Cfg (ModuleSettings), tcbank.cfg (BankSettings) or both.
enum class GameChange { Install, Uninstall, ModuleSettings, BankSettings };

// Every file and directory of the change that the game's user could not
// use afterwards, the change named as verb (empty: install, uninstall or
// set), as findings of subject GameRights: EntryFault::Rights
// where it could not read or enter it, Warning where it could read but not
// write it.
std::vector<EntryFinding> GameRightsFindings(GameChange change, std::string_view verb = {});
