#pragma once
// Whether a name is on disk, as DOS answers the question for a file's
// attributes. Only "no such file" says that a name is missing: ENOENT, or
// ENOTDIR (a part of the path is a file). Any other failure of the look-up
// (a failing disk, a share gone away, a directory that may not be
// searched) is an error, never a missing file, so that nobody carries on
// with empty settings in place of unreadable ones.
#include "dos/dos_path.h"

// True for the system errors that mean a name is not there.
bool IsMissingNameError(int err);

enum class LinkLookUp {
  Target,  // a symbolic link counts as its target
  Name,    // a link is there even when its target is not
};

// 0 with exists set, or the DOS error of the look-up. A name on a drive
// that is not mapped is missing.
int LookUpDosName(const DosFileName& name, bool& exists, LinkLookUp links = LinkLookUp::Target);
