#pragma once
// The module's own names, as the sysop and Lord see them.

// The module's configuration, beside the program (paths ignore case).
constexpr const char* ConfigFileName = "TC.Cfg";
// Its numbered backups' 8.3 stem (numbered_backups.h).
constexpr const char* ConfigBackupStem = "TC_CFG";
// The module's entry in Lord's module list: the command line, after the
// module's directory, and the name Lord shows for it.
constexpr const char* ModuleCommand = "TC.EXE *";
// The module's game program, which that command line starts.
constexpr const char* ProgramFileName = "TC.EXE";
constexpr const char* DisplayName = "`0Tamberlyncitadel!";
