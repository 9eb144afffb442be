#include "config/delivered_settings.h"

#include <sys/stat.h>

#include "config/bank_config.h"
#include "config/module_names.h"
#include "dos/directory_lock.h"
#include "dos/dos_path.h"
#include "dos/file_lookup.h"
#include "dos/file_replacement.h"
#include "dos/whole_file.h"

namespace {

// Nothing is touched in a directory that holds no delivered file (a module
// set up before the kit delivered them, a test's fixture).
void CreateFrom(const std::string& dir, const char* delivered, const char* settings) {
  const std::optional<std::string> from = ResolveDosPath(DosFileName(dir, delivered));
  struct stat info;
  if (!from || stat(from->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  const DosFileName name(dir, settings);
  DirectoryLock lock;
  if (LockDirectory(lock, dir) != 0) return;
  bool present = true;
  if (LookUpDosName(name, present, LinkLookUp::Name) != 0 || present) return;
  std::string bytes;
  bool absent = true;
  if (ReadWholeFile(*from, 0, bytes, absent) != 0 || absent) return;
  FileReplacement file;
  BeginReplacement(file, name);
  WriteTextBytes(file, bytes);
  CommitReplacement(file);
}

}  // namespace

void CreateMissingSettings(const std::string& dir) {
  CreateFrom(dir, DeliveredConfigName, ConfigFileName);
  CreateFrom(dir, DeliveredBankName, BankFileName);
}
