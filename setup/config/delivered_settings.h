#pragma once
// The kit delivers the module's settings as TC.Dfl and TCBANK.Dfl, names
// that no TC.Cfg or tcbank.cfg of the sysop's shares, so that an archive
// unpacked over a set-up module cannot replace the settings. Where the
// module's directory has no TC.Cfg or tcbank.cfg, each is made from its
// delivered file there, whole, under the directory's lock.
#include <string>

constexpr const char* DeliveredConfigName = "TC.Dfl";
constexpr const char* DeliveredBankName = "TCBANK.Dfl";

// In the Linux directory dir (the program's own). A file that cannot be
// made is left missing, as before: the caller reports a missing file as it
// always has.
void CreateMissingSettings(const std::string& dir);
