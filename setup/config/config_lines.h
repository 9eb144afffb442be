#pragma once
// What the two configuration files share: a record's fields, one per line,
// and a save that keeps what another program (a script's igmsetup set, a
// second screen) has changed in the file meanwhile. A save reads the file
// again under its directory's lock and writes only the fields that this
// run has changed since it last read or wrote the file; every other field
// takes the file's current value, in the record too, so that the file
// still matches what the screen shows. Where both changed a field, the
// last writer wins.
#include <string>
#include <string_view>
#include <vector>

#include "dos/file_replacement.h"

// The fields as the run last read them from the file or wrote them there:
// what the record held then, and what the file held. Empty until the file
// has been read once.
struct ConfigFileState {
  std::vector<std::string> Record, File;
};

std::vector<std::string> ValuesOf(const std::vector<std::string*>& fields);

// After a read (also of no file at all): the record's fields are the file's.
void NoteConfigRead(ConfigFileState& state, const std::vector<std::string*>& fields);

// Takes into the record each field that the file now holds differently
// from when the state was noted, unless the run has changed that field
// too. fileNow: the fields as the file holds them now.
void TakeOthersChanges(const std::vector<std::string*>& fields, const ConfigFileState& state,
                       const std::vector<std::string>& fileNow);

// Writes the fields, each with its surrounding spaces removed, into a
// finished copy of the file, ready to be put in place, where the old file
// is backed up under backupStem first. The caller holds the lock of the
// file's directory. 0 or the DOS error.
int WriteConfigCopy(FileReplacement& copy, std::string_view fileName, std::string_view backupStem,
                    const std::vector<std::string*>& fields);

// After the copy is in place: the state noted and ConfigSaved set.
void NoteConfigSaved(ConfigFileState& state, const std::vector<std::string*>& fields);
