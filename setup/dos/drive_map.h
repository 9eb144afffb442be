#pragma once
// DOS drive letters as a DOS emulator mounts them: each letter of the map
// stands for a Linux directory. The map's text is "C=/srv/bbs/c;D=/srv/bbs/doors",
// or "@FILE" for the mount lines of a DOSBox configuration file.
#include <array>
#include <optional>
#include <string>
#include <string_view>

// The directory of each letter A to Z; empty: not mapped.
using DriveMapRecord = std::array<std::string, 26>;

// Fills map from its text; returns the empty text, or what is wrong.
std::string ParseDriveMap(std::string_view text, DriveMapRecord& map);

// Replaces the program's map with the one the text describes (the empty
// text maps no drive); on an error the map stays as it was. origin names
// where the text came from, for check.
std::string SetDriveMap(std::string_view text, std::string_view origin = {});
// The same from IGMSETUP_DRIVES. Runs before the command line is read, so
// that a map given there wins.
std::string SetDriveMapFromEnvironment();

// The map in use as its text ("C=/srv/bbs/c;D=/srv/bbs/doors"), and where
// it came from: "IGMSETUP_DRIVES" or "--drives", with the file of "@FILE";
// empty when no drive is mapped.
std::string DriveMapText();
std::string DriveMapOrigin();

// The directory drive (either case) stands for, or nullopt.
std::optional<std::string> DriveDirectory(char drive);

// The line that follows a failure on a drive that is not mapped.
std::string UnmappedDriveHint(char drive);
