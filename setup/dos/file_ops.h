#pragma once
// The system calls behind every file operation of the program, in one place
// so that tests can make any one of them fail (root ignores permission bits,
// so failures cannot be staged on disk).
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

// LookUp: the attributes of a name (stat, lstat). List: the listing of a
// directory for a name in another case (opendir, readdir).
// Backup: every step of a numbered backup (numbered_backups.h), which has
// a seam of its own so that the faults planned for a file's own steps
// still meet them.
enum class FileOp { Open, Read, Write, Flush, Close, Rename, Truncate, LookUp, List, Backup, Count };

// The nth call (1 = the next one) of op from now on fails with err, and
// so do the count - 1 calls after it.
void InjectFileFault(FileOp op, int nth, int err, int count = 1);
void ClearFileFaults();
// True, with errno the planned error, when the call of op that is due now
// is to fail.
bool FaultDue(FileOp op);

int SysOpen(const char* path, int flags, mode_t mode = 0);
ssize_t SysRead(int fd, void* buffer, size_t count);
// Writes all of count bytes or fails; a short write counts as a full disk.
// written, when given, tells how many bytes went out before a failure.
bool SysWriteAll(int fd, const void* buffer, size_t count, size_t* written = nullptr);
// Copies up to count bytes of in from offset from to out's position, in the
// kernel where the system allows and by reads and writes where it does not;
// fewer only at the end of in's file. False on a failure, with errno, and
// readFailed telling the side. A kernel copy counts as a read and a write.
bool SysCopyRange(int in, off_t from, int out, size_t count, size_t& copied, bool& readFailed);
int SysFsync(int fd);
int SysClose(int fd);
int SysRename(const char* from, const char* to);
int SysTruncate(int fd, off_t length);
int SysStat(const char* path, struct stat& info);
int SysLstat(const char* path, struct stat& info);
// opendir and readdir; readdir's end is nullptr with errno 0.
DIR* SysOpenDir(const char* path);
dirent* SysReadDir(DIR* dir);
