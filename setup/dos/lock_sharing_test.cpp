#include "dos/lock_sharing.h"

#include <gtest/gtest.h>

namespace {

// Mount points of the kinds a board sits on, the longest that holds the
// path deciding; the options of the mount and of the file system both count.
TEST(LockSharing, NetworkMountsThatKeepTheirLocksLocalAreNamed) {
  const std::string mountinfo =
      "21 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
      "30 21 0:40 / /srv/sshfs rw,nosuid - fuse.sshfs bbs@host:/srv rw,user_id=0\n"
      "31 21 0:41 / /srv/nfs rw shared:5 - nfs4 host:/srv rw,vers=4.2,local_lock=none\n"
      "32 21 0:42 / /srv/nfs-local rw - nfs host:/srv rw,vers=3,local_lock=flock\n"
      "33 21 0:43 / /srv/nfs-nolock rw - nfs host:/srv rw,vers=3,nolock\n"
      "34 21 0:44 / /srv/smb rw - cifs //host/bbs rw,nobrl\n"
      "35 21 0:45 / /srv/smb-locks rw - cifs //host/bbs rw\n"
      "36 21 0:46 / /srv/my\\040board rw - fuse.sshfs bbs@host:/b rw\n"
      "37 30 0:47 / /srv/sshfs/local rw - tmpfs tmpfs rw\n";
  const struct {
    const char* Path;
    const char* FileSystem;
    bool Shared;
  } cases[] = {
      {"/srv/bbs/lord", "ext4", true},
      {"/srv/sshfs/lord", "fuse.sshfs", false},
      {"/srv/sshfsx", "ext4", true},  // a name that merely starts like the mount point
      {"/srv/nfs/lord", "nfs4", true},
      {"/srv/nfs-local/lord", "nfs", false},
      {"/srv/nfs-nolock", "nfs", false},
      {"/srv/smb/lord", "cifs", false},
      {"/srv/smb-locks/lord", "cifs", true},
      {"/srv/my board/lord", "fuse.sshfs", false},
      {"/srv/sshfs/local/lord", "tmpfs", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    const LockSharing sharing = LockSharingIn(mountinfo, c.Path);
    EXPECT_EQ(sharing.FileSystem, c.FileSystem);
    EXPECT_EQ(sharing.Shared, c.Shared);
  }
}

}  // namespace
