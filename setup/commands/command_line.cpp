#include "commands/command_line.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dos/numbered_backups.h"

namespace {

constexpr std::string_view ProgramName = "igmsetup";

enum class OptionId {
  Help,
  Version,
  Directory,
  Terminal,
  Charset,
  Drives,
  Wait,
  Cursor,
  Backups,
  DryRun,
  Force,
  GameUser
};

struct OptionEntry {
  OptionId Id;
  std::string_view Long;
  std::string_view Short;
  std::string_view Help;
  std::string_view Values = {};  // "a|b" for one of them, "MAP" for free text
};

constexpr OptionEntry Options[] = {
    {OptionId::Help, "--help", "-h", "show this help and end"},
    {OptionId::Version, "--version", "-V", "show the name and version and end"},
    {OptionId::Directory, "--directory", "-C", "work in DIR as if the program were there", "DIR"},
    {OptionId::Terminal, "--terminal", "", "ANSI-BBS bytes, or the terminal library", "ansi-bbs|terminfo"},
    {OptionId::Charset, "--charset", "", "the character set the terminal shows", "cp437|utf-8|ascii"},
    {OptionId::Drives, "--drives", "", "DOS drives as directories, as IGMSETUP_DRIVES; wins over it", "MAP|@FILE"},
    {OptionId::Wait, "--wait", "", "seconds to wait for another igmsetup here (a command: 60)", "SECONDS"},
    {OptionId::Cursor, "--cursor", "", "keep the cursor shown on the selection, for screen readers"},
    {OptionId::Backups, "--backups", "", "backups kept of each file replaced (default 5, 0: none)", "N"},
    {OptionId::DryRun, "--dry-run", "-n", "install, uninstall, set: tell what would change, do nothing"},
    {OptionId::Force, "--force", "", "restore: also drop the lines that other modules added"},
    {OptionId::GameUser, "--game-user", "", "the user the host game runs as (default: Lord's owner)", "NAME"},
};

// A number as --wait and --backups take it: digits alone, up to most.
std::optional<int> NumberNamed(std::string_view text, int most) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number > most) return std::nullopt;
  return number;
}

struct CommandEntry {
  CommandId Id;
  std::string_view Name;
  std::string_view Arguments;  // as the help shows them
  size_t MinArguments, MaxArguments;
  std::string_view Help;
  std::string_view Option = {};  // the command's own option, its one argument
};

constexpr size_t Any = SIZE_MAX;

constexpr CommandEntry Commands[] = {
    {CommandId::Install, "install", "[--new-list]", 0, 1, "enter the module in Lord's 3RDPARTY.DAT, as (I)nstall",
     "--new-list"},
    {CommandId::Uninstall, "uninstall", "", 0, 0, "take the module's entry out again, as (U)ninstall"},
    {CommandId::Show, "show", "[NAME]...", 0, Any, "print the settings (or the named ones) as NAME=VALUE"},
    {CommandId::Set, "set", "NAME=VALUE...", 1, Any, "change settings as the screens do; all or none"},
    {CommandId::Check, "check", "[--new-list]", 0, 1, "diagnose the set-up: a line a finding; --new-list as install",
     "--new-list"},
    {CommandId::Backups, "backups", "", 0, 0, "list the backups of TC.Cfg, tcbank.cfg and 3RDPARTY.DAT"},
    {CommandId::Restore, "restore", "FILE [N]", 1, 2, "put backup N (1, the newest, by default) of FILE back"},
};

constexpr std::string_view Synopsis =
    "Usage: igmsetup [OPTION]...\n"
    "       igmsetup [OPTION]... COMMAND [ARGUMENT]...\n";

constexpr std::string_view Description =
    "Sets up the Tamberlyncitadel module for Lord: edits TC.Cfg and tcbank.cfg,\n"
    "enters the module in Lord's 3RDPARTY.DAT and takes it out again, and shows\n"
    "the module's documents, on an 80 x 25 screen in the terminal. Run it in the\n"
    "module's directory; with no arguments it starts the screen. A command does\n"
    "one job of the screens for a script: it needs no terminal, writes plain\n"
    "lines to standard output and its errors to standard error. A command works\n"
    "in the program's own directory wherever it is started: TC.Cfg, tcbank.cfg\n"
    "and an empty directory setting all mean that directory. install refuses an\n"
    "entry that the host game cannot start, as check finds it; --new-list makes\n"
    "3RDPARTY.DAT in a Lord directory that has none yet (check --new-list\n"
    "judges that install). check, install, uninstall, set and restore judge the\n"
    "files they leave for the user the host game runs as (--game-user; by\n"
    "default the owner of Lord's directory, or, where that is root's, the owner\n"
    "of the module's): a file it could not read refuses the change, one it could\n"
    "read but not write is a warning.\n"
    "\n"
    "Started as root (sudo), igmsetup first becomes the owner of the module's\n"
    "directory, for good, and works with that user's rights alone; where that\n"
    "directory is root's, it works only in directories that no other user can\n"
    "change. It refuses to run as root from a program file that another user\n"
    "can change (the file or a directory above it): run it as the board's user\n"
    "(sudo -u bbs ./igmsetup), or as root from a copy of root's with -C, e.g.\n"
    "sudo /usr/local/bin/igmsetup -C /srv/bbs/doors/tc install.\n"
    "\n"
    "Runs take turns under a lock file, igmsetup.lck, which holds only among\n"
    "runs that see one machine's locks: let every node reach the board through\n"
    "one machine (not sshfs, nor NFS with nolock, nor CIFS with nobrl); check\n"
    "warns of such a file system.\n";

constexpr std::string_view Environment =
    "Environment:\n"
    "  TERM             the terminal type, which chooses the terminal output\n"
    "  LANG, LC_ALL     the locale, whose character set the output uses\n"
    "  MM_CHARSET       CP437, IBM437 or 437: the terminal shows code page 437 bytes\n"
    "  NO_COLOR         set and not empty: no colours, bold and reverse instead\n"
    "  ESCDELAY         milliseconds (0 to 10000) to wait after Escape for the rest\n"
    "                   of a key: default 150, or 25 in a window on a local display\n"
    "                   (DISPLAY :0, WAYLAND_DISPLAY) outside SSH and on the console\n"
    "  SSH_CONNECTION   set by SSH: the session comes over a network\n"
    "  IGMSETUP_DRIVES  DOS drives as directories, e.g. C=/srv/bbs/c;D=/srv/doors,\n"
    "                   or @FILE: the mount lines of a DOSBox configuration file\n"
    "  STY              set by GNU screen: the last screen is reprinted from the top\n";

constexpr std::string_view ExitStatus =
    "Exit status:\n"
    "  0    ended with Quit, or at a document that cannot be opened; a command\n"
    "       done, or the state it asks for already holds (installed, removed)\n"
    "  1    a fatal error while removing the module, or no usable terminal;\n"
    "       check found an ERROR; install or uninstall found the module's entry\n"
    "       only under another module-dir; restore would drop other modules'\n"
    "       lines of 3RDPARTY.DAT (--force restores all the same)\n"
    "  2    run-time error: file not found\n"
    "  3    run-time error: path not found\n"
    "  4    run-time error: too many open files\n"
    "  5    run-time error: access denied (also a directory where a file is meant)\n"
    "  64   usage error in the arguments, a malformed drive map (or a line of\n"
    "       the DOSBox configuration that cannot be read), or a setting that\n"
    "       set refuses\n"
    "  65   install: a directory setting makes an entry the host game cannot\n"
    "       start (no DOS name, module-dir empty beside another Lord directory,\n"
    "       or relative where Lord, from its own directory, finds another one);\n"
    "       install and uninstall: a directory setting holds a control character\n"
    "  66   install: TC.EXE or the module directory is missing, or red-dragon-dir\n"
    "       is empty, missing or holds no 3RDPARTY.DAT yet (see --new-list);\n"
    "       uninstall: Lord's 3RDPARTY.DAT is not found; show and set: TC.Cfg is\n"
    "       not found; restore: the backup is not there; a command: the\n"
    "       program's own directory cannot be entered\n"
    "  75   another igmsetup kept the directory's lock longer than --wait\n"
    "  77   started as root from a program file that another user can change,\n"
    "       or as root where the module directory's owner could not be taken;\n"
    "       install, uninstall, set and restore: the user the host game runs as\n"
    "       could not read a file or list a directory after the change, or\n"
    "       --game-user names no user of the system\n"
    "  100  run-time error: disk read error\n"
    "  101  run-time error: disk write error (also a full disk)\n"
    "  103  run-time error: file not open\n"
    "  150  run-time error: disk is write-protected\n"
    "  255  the screen ended with Ctrl-C, the Ctrl-Break key (a command: 130)\n"
    "  128+N  ended by signal N (SIGHUP 129, SIGTERM 143, and every other signal\n"
    "       that would end a program), the terminal given back first\n";

// "  name" padded to the help's column, or on a line of its own when longer.
std::string HelpLine(std::string names, std::string_view help) {
  names = "  " + names;
  names += names.size() + 2 <= 19 ? std::string(19 - names.size(), ' ') : "\n" + std::string(19, ' ');
  return names + std::string(help) + "\n";
}

std::string HelpText(std::string_view settingsHelp) {
  std::string text(Synopsis);
  text += Description;
  text += "\nOptions:\n";
  for (const OptionEntry& option : Options) {
    std::string names = option.Short.empty() ? "    " : std::string(option.Short) + ", ";
    names += std::string(option.Long);
    if (!option.Values.empty()) names.append("=").append(option.Values);
    text += HelpLine(names, option.Help);
  }
  text += "\nCommands:\n";
  for (const CommandEntry& command : Commands) {
    std::string names(command.Name);
    if (!command.Arguments.empty()) names.append(" ").append(command.Arguments);
    text += HelpLine(names, command.Help);
  }
  text += "\n";
  text += settingsHelp;
  if (!settingsHelp.empty()) text += "\n";
  text += Environment;
  text += "\n";
  text += ExitStatus;
  return text;
}

std::string VersionText() { return std::string(ProgramName) + " (Tamberlyncitadel) " PROJECT_VERSION "\n"; }

CommandLine UsageError(const std::string& what) {
  CommandLine line;
  line.Action = CommandAction::PrintAndEnd;
  line.Err = UsageErrorLine(what);
  line.ExitCode = UsageExitCode;
  return line;
}

CommandLine PrintAndEnd(std::string text) {
  CommandLine line;
  line.Action = CommandAction::PrintAndEnd;
  line.Out = std::move(text);
  return line;
}

const OptionEntry* FindOption(std::string_view name) {
  for (const OptionEntry& option : Options)
    if (name == option.Long || name == option.Short) return &option;
  return nullptr;
}

// --dry-run and --force after the command's name are its own too.
void TakeCommandFlags(CommandLine& line) {
  std::erase_if(line.Arguments, [&](const std::string& argument) {
    if (argument == "--dry-run" || argument == "-n") return line.DryRun = true;
    if (argument == "--force") return line.Force = true;
    return false;
  });
}

const CommandEntry* FindCommand(std::string_view name) {
  for (const CommandEntry& command : Commands)
    if (name == command.Name) return &command;
  return nullptr;
}

// Why --dry-run or --force does not go with the command, or nothing.
std::string FlagsRefused(const CommandLine& line, CommandId command) {
  const bool changes = command == CommandId::Install || command == CommandId::Uninstall || command == CommandId::Set;
  if (line.DryRun && !changes) return "--dry-run is for install, uninstall and set";
  if (line.Force && command != CommandId::Restore) return "--force is for restore";
  return {};
}

std::string TooManyArguments(const CommandEntry& command) {
  return std::string(command.Name) + (!command.Option.empty()     ? " takes only " + std::string(command.Option)
                                      : command.MaxArguments == 0 ? " takes no arguments"
                                                                  : " takes " + std::string(command.Arguments));
}

std::string OptionAfterCommand(const std::string& name, const std::string& argument, const CommandEntry& command) {
  return "option '" + name + "' goes before the command: igmsetup " + argument + " " + std::string(command.Name);
}

// Why the arguments after the command do not fit it, or nothing.
std::string ArgumentsRefused(const CommandEntry& command, const std::vector<std::string>& arguments) {
  if (arguments.size() < command.MinArguments)
    return std::string(command.Name) + " needs " + std::string(command.Arguments);
  for (const std::string& argument : arguments) {
    if (!command.Option.empty() && argument == command.Option) continue;
    const std::string name = argument.substr(0, argument.find('='));
    if (FindOption(name) != nullptr) return OptionAfterCommand(name, argument, command);
    if (!command.Option.empty()) return std::string(command.Name) + " takes only " + std::string(command.Option);
  }
  if (arguments.size() > command.MaxArguments) return TooManyArguments(command);
  return {};
}

// The command named at position i, with every argument after it as its
// own; line holds the options before it.
CommandLine CommandAt(CommandLine line, const std::vector<std::string>& arguments, size_t i) {
  const CommandEntry* command = FindCommand(arguments[i]);
  if (command == nullptr) return UsageError("unknown command '" + arguments[i] + "'");
  line.Action = CommandAction::RunCommand;
  line.Command = command->Id;
  line.Arguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
  TakeCommandFlags(line);
  std::string refused = FlagsRefused(line, command->Id);
  if (refused.empty()) refused = ArgumentsRefused(*command, line.Arguments);
  if (!refused.empty()) return UsageError(refused);
  return line;
}

std::string BadValue(const std::string& name, const OptionEntry& option) {
  return "option '" + name + "' takes one of " + std::string(option.Values);
}

// Takes an option's value into line (Help and Version are the caller's);
// says why not where the value does not do.
std::string TakeOption(CommandLine& line, const OptionEntry& option, const std::string& name, const std::string& value,
                       bool valueGiven) {
  switch (option.Id) {
    case OptionId::Help:
    case OptionId::Version:
      break;
    case OptionId::Terminal:
      if (!(line.Terminal = TerminalOutputNamed(value))) return BadValue(name, option);
      break;
    case OptionId::Charset:
      if (!(line.Chars = CharsetNamed(value))) return BadValue(name, option);
      break;
    case OptionId::Directory:
      if (value.empty()) return "option '" + name + "' needs a directory";
      line.Directory = value;
      break;
    case OptionId::Cursor:
      line.Cursor = true;
      break;
    case OptionId::Drives:
      if (!valueGiven) return "option '" + name + "' needs a map, e.g. --drives=C=/srv/bbs/c or --drives=@dosbox.conf";
      line.Drives = value;
      break;
    case OptionId::Wait:
      if (!(line.WaitSeconds = NumberNamed(value, 24 * 60 * 60)))
        return "option '" + name + "' takes a number of seconds, at most 86400";
      break;
    case OptionId::Backups:
      if (!(line.BackupsKept = NumberNamed(value, MostBackupsKept)))
        return "option '" + name + "' takes a number of backups, 0 to " + std::to_string(MostBackupsKept);
      break;
    case OptionId::DryRun:
      line.DryRun = true;
      break;
    case OptionId::Force:
      line.Force = true;
      break;
    case OptionId::GameUser:
      if (value.empty()) return "option '" + name + "' needs a user's name";
      line.GameUser = value;
      break;
  }
  return {};
}

// The value after the '=' at equals, or none; "-C DIR" takes the next
// argument (none where there is none).
std::optional<std::string> OptionValue(const OptionEntry& option, const std::vector<std::string>& arguments, size_t& i,
                                       size_t equals) {
  if (equals != std::string::npos) return arguments[i].substr(equals + 1);
  if (option.Id != OptionId::Directory) return "";
  if (i + 1 == arguments.size()) return std::nullopt;
  return arguments[++i];
}

}  // namespace

std::string_view CommandName(CommandId command) {
  for (const CommandEntry& entry : Commands)
    if (entry.Id == command) return entry.Name;
  return {};
}

std::string UsageErrorLine(const std::string& what) {
  return std::string(ProgramName) + ": " + what + "; try '" + std::string(ProgramName) + " --help'\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, std::string_view settingsHelp) {
  CommandLine line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      if (i + 1 < arguments.size()) return CommandAt(line, arguments, i + 1);
      break;
    }
    if (argument.size() < 2 || argument[0] != '-') return CommandAt(line, arguments, i);
    // "--name=value" is one argument; the name alone finds the option.
    const size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    const OptionEntry* option = FindOption(name);
    if (option == nullptr) return UsageError("unknown option '" + name + "'");
    if (option->Values.empty() && equals != std::string::npos)
      return UsageError("option '" + name + "' takes no value");
    if (option->Id == OptionId::Help) return PrintAndEnd(HelpText(settingsHelp));
    if (option->Id == OptionId::Version) return PrintAndEnd(VersionText());
    const std::optional<std::string> value = OptionValue(*option, arguments, i, equals);
    if (!value) return UsageError("option '" + name + "' needs a directory");
    if (const std::string refused = TakeOption(line, *option, name, *value, equals != std::string::npos);
        !refused.empty())
      return UsageError(refused);
  }
  if (line.DryRun) return UsageError("--dry-run is for install, uninstall and set");
  if (line.Force) return UsageError("--force is for restore");
  return line;
}
