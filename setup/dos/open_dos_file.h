#pragma once
#include "dos/dos_error.h"
#include "dos/dos_path.h"

// Opens the regular file a DOS path names: 0 with fd set, or the DOS error
// of the open (a drive that is not mapped is path not found). The open never
// waits (a FIFO with no writer), and anything but a regular file (a device,
// a FIFO, a socket, a directory) is access denied, so that no read can go
// on for ever.
int OpenDosFile(const DosFileName& name, int flags, IoDirection direction, int& fd);

// Access denied: what a file operation gets for anything but a regular file.
constexpr int AccessDenied = 5;

// 0 when the open fd is a regular file; otherwise closes it, sets it to -1
// and returns AccessDenied.
int KeepOnlyRegularFile(int& fd);
