#include "frame/command_line.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view ProgramName = "igmsetup";

enum class OptionId { Help, Version, Terminal, Charset };

struct OptionEntry {
  OptionId Id;
  std::string_view Long;
  std::string_view Short;
  std::string_view Help;
  std::string_view Values = {};  // "a|b" for an option that takes one of them
};

constexpr OptionEntry Options[] = {
    {OptionId::Help, "--help", "-h", "show this help and end"},
    {OptionId::Version, "--version", "-V", "show the name and version and end"},
    {OptionId::Terminal, "--terminal", "", "ANSI-BBS bytes, or the terminal library", "ansi-bbs|terminfo"},
    {OptionId::Charset, "--charset", "", "the character set the terminal shows", "cp437|utf-8|ascii"},
};

constexpr std::string_view Synopsis = "Usage: igmsetup [OPTION]...\n";

constexpr std::string_view Description =
    "Sets up the Tamberlyncitadel module for Lord: edits TC.Cfg and tcbank.cfg,\n"
    "enters the module in Lord's 3RDPARTY.DAT and takes it out again, and shows\n"
    "the module's documents, on an 80 x 25 screen in the terminal. Run it in the\n"
    "module's directory; with no arguments it starts the screen.\n";

constexpr std::string_view Environment =
    "Environment:\n"
    "  TERM             the terminal type, which chooses the terminal output\n"
    "  LANG, LC_ALL     the locale, whose character set the output uses\n"
    "  MM_CHARSET       CP437 or IBM437: the terminal shows code page 437 bytes\n"
    "  NO_COLOR         set and not empty: no colours, bold and reverse instead\n"
    "  ESCDELAY         milliseconds to wait after Escape (default 25)\n"
    "  IGMSETUP_DRIVES  DOS drives as directories, e.g. C=/srv/bbs/c;D=/srv/doors\n";

constexpr std::string_view ExitStatus =
    "Exit status:\n"
    "  0    ended with Quit, or at a document that cannot be opened\n"
    "  1    a fatal error while removing the module, or no usable terminal\n"
    "  2    run-time error: file not found\n"
    "  3    run-time error: path not found\n"
    "  4    run-time error: too many open files\n"
    "  5    run-time error: access denied (also a directory where a file is meant)\n"
    "  64   usage error in the arguments\n"
    "  100  run-time error: disk read error\n"
    "  101  run-time error: disk write error (also a full disk)\n"
    "  103  run-time error: file not open\n"
    "  150  run-time error: disk is write-protected\n"
    "  255  ended with Ctrl-C, the Ctrl-Break key\n";

std::string HelpText() {
  std::string text(Synopsis);
  text += Description;
  text += "\nOptions:\n";
  for (const OptionEntry& option : Options) {
    std::string names = option.Short.empty() ? "      " : "  " + std::string(option.Short) + ", ";
    names += std::string(option.Long);
    if (!option.Values.empty()) names += "=" + std::string(option.Values);
    names.resize(std::max<size_t>(19, names.size() + 2), ' ');
    text += names + std::string(option.Help) + "\n";
  }
  text += "\n";
  text += Environment;
  text += "\n";
  text += ExitStatus;
  return text;
}

std::string VersionText() { return std::string(ProgramName) + " (Tamberlyncitadel) " PROJECT_VERSION "\n"; }

CommandLine UsageError(const std::string& what) {
  CommandLine line;
  line.Action = CommandAction::PrintAndEnd;
  line.Err = std::string(ProgramName) + ": " + what + "; try '" + std::string(ProgramName) + " --help'\n";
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

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      if (i + 1 < arguments.size()) return UsageError("unexpected argument '" + arguments[i + 1] + "'");
      break;
    }
    if (argument.size() < 2 || argument[0] != '-') return UsageError("unexpected argument '" + argument + "'");
    // "--name=value" is one argument; the name alone finds the option.
    const size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    const OptionEntry* option = FindOption(name);
    if (option == nullptr) return UsageError("unknown option '" + name + "'");
    if (option->Values.empty() && equals != std::string::npos)
      return UsageError("option '" + name + "' takes no value");
    const std::string value = equals == std::string::npos ? "" : argument.substr(equals + 1);
    const std::string badValue = "option '" + name + "' takes one of " + std::string(option->Values);
    switch (option->Id) {
      case OptionId::Help:
        return PrintAndEnd(HelpText());
      case OptionId::Version:
        return PrintAndEnd(VersionText());
      case OptionId::Terminal:
        if (!(line.Terminal = TerminalOutputNamed(value))) return UsageError(badValue);
        break;
      case OptionId::Charset:
        if (!(line.Chars = CharsetNamed(value))) return UsageError(badValue);
        break;
    }
  }
  return line;
}
