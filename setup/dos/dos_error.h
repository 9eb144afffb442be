#pragma once
// DOS error numbers and the run-time error stop for unchecked input/output.
#include <sys/types.h>

#include <string>
#include <string_view>

enum class IoDirection { Reading, Writing };

constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;

// The DOS error number that matches a system error.
int DosErrorFromErrno(int err, IoDirection direction);
// The same for a failed open or create of path: a missing directory is
// "path not found" (3), a missing file in an existing one 2.
int DosErrorOfOpen(int err, const std::string& path, IoDirection direction);

// The file and the system's reason of the latest failed file operation,
// for the line after a run-time error. Every failure that becomes a DOS
// error notes itself; every path resolved anew clears the note, so that
// only a failure of the operation at hand is named.
void NoteFailedFile(const std::string& path, const std::string& reason);
void NoteFailedFile(const std::string& path, int err);
// The name of the file an open descriptor stands for.
std::string OpenFileName(int fd);
// A device, a FIFO, a socket or a directory where a file is meant.
void NoteNotRegularFile(const std::string& path, mode_t mode);
void ClearFailedFile();
// The noted file and reason, "PATH: REASON"; empty when none is noted.
std::string FailedFileLine();
// A path on a drive that is not mapped: a failure on it is reported with
// the way to map the drive. 0 when the latest path was resolved.
void NoteUnmappedDrive(char drive);
char UnmappedDriveOfFailure();

// Writes "Runtime error NNN at LOCATION." and the failed file's line, and
// ends the program with NNN.
[[noreturn]] void RunTimeError(int dosError, std::string_view location);

// After a failure: names the drive and how to map it when the path that
// failed is on a drive that is not mapped.
void WriteUnmappedDriveHint();

// The input/output check: a non-zero DOS error stops the program.
void InOutCheck(int dosError, std::string_view location);
