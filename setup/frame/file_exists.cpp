#include "frame/file_exists.h"

#include "dos/dos_error.h"
#include "dos/file_lookup.h"

bool FileExists(const DosFileName& name, std::string_view location) {
  if (name.Path.empty()) return false;
  bool exists = false;
  InOutCheck(LookUpDosName(name, exists), location);
  return exists;
}

bool FileExists(const DosFileName& name) {
  bool exists = false;
  return !name.Path.empty() && LookUpDosName(name, exists) == 0 && exists;
}
