"""Packs the installed module directory into the kit's archives, the same
bytes from any checkout of one commit: entries sorted by name, owned by
root, with one time (SOURCE_DATE_EPOCH, or else the last commit's), modes
only as executable or not, and no name or time in the gzip header. The .zip
is also written under its 8.3 name; SHA256SUMS lists all three. A version
that the kit's CHANGES has no entry for is not packed.

Usage: make_archives.py MODULE_DIR OUT_DIR NAME SHORT_NAME SOURCE_DIR VERSION"""
import gzip
import hashlib
import os
import re
import shutil
import stat
import subprocess
import sys
import tarfile
import time
import zipfile


def release_time(source):
    if "SOURCE_DATE_EPOCH" in os.environ:
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        last_commit = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"], capture_output=True,
                                     text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        sys.exit("make_archives: %s is not a git checkout; set SOURCE_DATE_EPOCH to the release's time" % source)
    return int(last_commit)


def entries(top):
    """(name, path, is_directory) below top, each directory before its
    contents and the names of one directory in byte order."""
    found = []
    for directory, subdirectories, files in os.walk(top):
        for name in subdirectories + files:
            path = os.path.join(directory, name)
            mode = os.lstat(path).st_mode
            if not (stat.S_ISDIR(mode) or stat.S_ISREG(mode)):
                sys.exit("make_archives: %s is neither a file nor a directory" % path)
            found.append((os.path.relpath(path, top), path, stat.S_ISDIR(mode)))
    return sorted(found, key=lambda entry: entry[0].split(os.sep))


def unix_mode(path, is_directory):
    if is_directory:
        return stat.S_IFDIR | 0o755
    executable = os.stat(path).st_mode & stat.S_IXUSR
    return stat.S_IFREG | (0o755 if executable else 0o644)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write_tar_gz(target, items, mtime):
    with open(target, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0) as packed, \
            tarfile.open(fileobj=packed, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        for name, path, is_directory in items:
            info = tarfile.TarInfo(name)
            info.type = tarfile.DIRTYPE if is_directory else tarfile.REGTYPE
            info.mode = stat.S_IMODE(unix_mode(path, is_directory))
            info.mtime = mtime
            info.uid = info.gid = 0
            info.uname = info.gname = "root"
            if is_directory:
                tar.addfile(info)
            else:
                with open(path, "rb") as f:
                    info.size = os.fstat(f.fileno()).st_size
                    tar.addfile(info, f)


def write_zip(target, items, mtime):
    # DOS times have no zone and begin in 1980.
    date_time = time.gmtime(max(mtime, 315532800))[:6]
    with zipfile.ZipFile(target, "w") as archive:
        for name, path, is_directory in items:
            info = zipfile.ZipInfo(name + "/" if is_directory else name, date_time)
            info.create_system = 3
            info.external_attr = unix_mode(path, is_directory) << 16 | (0x10 if is_directory else 0)
            info.compress_type = zipfile.ZIP_STORED if is_directory else zipfile.ZIP_DEFLATED
            archive.writestr(info, b"" if is_directory else read(path))


def check_changes(module, version):
    """CHANGES as it is packed names the version, as its entries do: the
    version and the date at the start of a line."""
    try:
        with open(os.path.join(module, "CHANGES"), encoding="ascii") as f:
            changes = f.read()
    except OSError as error:
        sys.exit("make_archives: no CHANGES to pack: %s" % error)
    if not re.search(r"^%s  \d{4}-\d\d-\d\d$" % re.escape(version), changes, re.M):
        sys.exit("make_archives: CHANGES has no entry for %s (a line \"%s  YYYY-MM-DD\"): nothing was packed"
                 % (version, version))


def main(module, out, name, short_name, source, version):
    check_changes(module, version)
    mtime = release_time(source)
    items = entries(module)
    os.makedirs(out, exist_ok=True)
    archives = [name + ".tar.gz", name + ".zip", short_name]
    write_tar_gz(os.path.join(out, archives[0]), items, mtime)
    write_zip(os.path.join(out, archives[1]), items, mtime)
    shutil.copyfile(os.path.join(out, archives[1]), os.path.join(out, archives[2]))
    with open(os.path.join(out, "SHA256SUMS"), "w") as sums:
        for archive in sorted(archives):
            sums.write("%s  %s\n" % (hashlib.sha256(read(os.path.join(out, archive))).hexdigest(), archive))


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    main(*sys.argv[1:])
