#pragma once
// The drive map as DOSBox makes it: the mount lines of the [autoexec]
// section of its configuration file, which DOSBox runs at start
// ("mount c /srv/bbs", "mount d \"/srv/bbs/doors\" -t dir").
#include <string>
#include <string_view>

#include "dos/drive_map.h"

// Fills map from the text of a configuration file; returns the empty text,
// or what is wrong, naming the line. home stands for "~" at the start of a
// directory, as DOSBox reads it.
std::string ParseDosboxMounts(std::string_view text, const std::string& home, DriveMapRecord& map);

// The same from the file at path; "~" is the home of the file's owner,
// the user whose DOSBox reads it.
std::string ReadDosboxMounts(const std::string& path, DriveMapRecord& map);
