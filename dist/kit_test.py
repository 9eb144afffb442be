"""The kit as a board receives it: the installed module directory, the
archives of it as scripts/package makes them for every machine (the same
bytes from two copies of the tree), each archive unpacked and run in a
Debian 11 and a Debian 13 root of its machine, an unpacked archive run
beside a host game directory, and the files for the board's file area and
the manual.

Usage: kit_test.py CMAKE BUILD_DIR SOURCE_DIR VERSION NAME SHORT_NAME MANDIR [TEST...]"""
import concurrent.futures
import fcntl
import hashlib
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import zipfile

CMAKE = BUILD = SOURCE = VERSION = NAME = SHORT_NAME = MANDIR = None
PROGRAMS = {"igmsetup", "teaser"}
# The archives' teaser has chafa built in.
CHAFA_LICENCE = {"share/doc/chafa/README", "share/doc/chafa/LGPL-3", "share/doc/chafa/GPL-3"}
DELIVERED = ["TC.Dfl", "TCBANK.Dfl", "TC.Doc", "WhatsNew.125", "History.Doc", "SYSOP.TXT", "CHANGES",
             "install-xtrn.ini"]
# Made from the delivered settings by an install, never carried by an archive.
SETTINGS = {"TC.Cfg": "TC.Dfl", "tcbank.cfg": "TCBANK.Dfl"}
# Any fixed time that is neither now nor the last commit's.
RELEASE_TIME = 1000000000
# The archives' machines: Debian's name for each and its letters in the 8.3 name.
MACHINES = {"x86_64": ("amd64", "X6"), "aarch64": ("arm64", "A6"), "armhf": ("armhf", "AH")}
# The oldest system the archives are for and the newest, each with only
# what SYSOP.TXT tells the sysop to install.
SYSTEMS = {"Debian 11": ("bullseye", "libtinfo6 ncurses-base libsdl2-2.0-0 libglib2.0-0 console-setup-linux"),
           "Debian 13": ("trixie", "libtinfo6 ncurses-base libsdl2-2.0-0 libglib2.0-0t64 console-setup-linux")}


def expected_files():
    return PROGRAMS | set(DELIVERED) | {"LICENSE", "FILE_ID.DIZ", MANDIR + "/man1/igmsetup.1",
                                        MANDIR + "/man6/teaser.6"}


def files_below(top):
    found = set()
    for directory, _, names in os.walk(top):
        found |= {os.path.relpath(os.path.join(directory, name), top) for name in names}
    return found


def read(path):
    with open(path, "rb") as f:
        return f.read()


def in_name_order(names):
    """Each directory before what it holds, the names of one directory in
    byte order."""
    return sorted(names, key=lambda name: name.rstrip("/").split("/"))


def archive_names():
    """Every archive scripts/package makes, by machine: the .tar.gz, the .zip
    and the .zip's 8.3 name."""
    stem, short_stem = NAME.rsplit("-linux-", 1)[0], SHORT_NAME[:-len("X6.ZIP")]
    return {machine: [stem + "-linux-" + machine + ".tar.gz", stem + "-linux-" + machine + ".zip",
                      short_stem + letters + ".ZIP"] for machine, (_, letters) in MACHINES.items()}


def pack(module, out, source, environment, version="1.0.0"):
    return subprocess.run([sys.executable, os.path.join(SOURCE, "dist", "make_archives.py"), module, out, "kit",
                           "KIT.ZIP", source, version], env=environment, capture_output=True, text=True)


def machine_root(system, arch):
    """A minimal root of the system for the machine with what the programs
    need, made once with mmdebstrap and kept beside scripts/sysroot's roots."""
    release, packages = SYSTEMS[system]
    cache = os.environ.get("KIT_SYSROOTS") or os.path.join(
        os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "tamberlyncitadel")
    key = hashlib.sha256(packages.encode()).hexdigest()[:12]
    root = os.path.join(cache, "run-%s-%s-%s" % (release, arch, key))
    os.makedirs(cache, exist_ok=True)
    with open(os.path.join(cache, ".lock-run-%s-%s" % (release, arch)), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.isdir(root):
            work = tempfile.mkdtemp(dir=cache, prefix=".new-run-")
            try:
                subprocess.run(["mmdebstrap", "--quiet", "--variant=minbase", "--architectures=" + arch,
                                "--include=" + packages.replace(" ", ","), release, work + "/root",
                                os.environ.get("KIT_DEBIAN_MIRROR", "http://deb.debian.org/debian")],
                               check=True, capture_output=True, timeout=1200)
                os.rename(work + "/root", root)
            finally:
                shutil.rmtree(work, ignore_errors=True)
    return root


def dos_board(board, unpack, mounted_as, autoexec=""):
    """A board holding demo's Lord and the kit unpacked by unpack into
    DOORS/TC beside the module's TC.EXE, and a DOSBox configuration that
    mounts the board, seen at mounted_as, as drive C:. The module's
    directory."""
    module = os.path.join(board, "DOORS", "TC")
    os.makedirs(module)
    subprocess.run(unpack, cwd=module, check=True)
    shutil.copytree(os.path.join(SOURCE, "demo", "LORD"), os.path.join(board, "LORD"))
    shutil.copy(os.path.join(SOURCE, "demo", "TC.EXE"), module)
    with open(os.path.join(board, "dosbox.conf"), "w") as f:
        f.write('[autoexec]\nmount c "%s" -t dir\n%s' % (mounted_as, autoexec))
    return module


def in_root(root, directory, argv):
    """argv run in root, in its directory there, with the machine's /proc and
    /dev, mounted for this run alone."""
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c",
            'mount -t proc proc "$0/proc" && mount --rbind /dev "$0/dev" && exec chroot "$0" env -C "$@"',
            root, directory] + argv


class ScratchTest(unittest.TestCase):
    def scratch(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        return directory.name


class KitInstallTest(ScratchTest):
    def test_install_lays_out_the_module_directory(self):
        prefix = self.scratch()
        subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix], check=True, capture_output=True)
        self.assertEqual(files_below(prefix), expected_files() | set(SETTINGS))
        for name, delivered in SETTINGS.items():
            self.assertEqual(read(os.path.join(prefix, name)), read(os.path.join(SOURCE, "dist", delivered)), name)
        for program in PROGRAMS:
            self.assertTrue(os.stat(os.path.join(prefix, program)).st_mode & stat.S_IXUSR, program)
        for name in DELIVERED:
            self.assertEqual(read(os.path.join(prefix, name)), read(os.path.join(SOURCE, "dist", name)), name)
        self.assertEqual(read(os.path.join(prefix, "LICENSE")), read(os.path.join(SOURCE, "LICENSE")))
        self.assertEqual(read(os.path.join(prefix, "FILE_ID.DIZ")), read(os.path.join(BUILD, "dist", "FILE_ID.DIZ")))
        for page, source in [("man1/igmsetup.1", "setup/igmsetup.1"), ("man6/teaser.6", "teaser/teaser.6")]:
            self.assertEqual(read(os.path.join(prefix, MANDIR, page)), read(os.path.join(SOURCE, source)), page)

    def test_an_upgrade_keeps_the_sysops_settings(self):
        prefix = self.scratch()
        settings = {"TC.Cfg": b"C:\\LORD\\\r\nC:\\DOORS\\TC\\\r\n" + b"7\r\n" * 20, "TCBANK.CFG": b"1\r\n" * 6}
        for name, data in settings.items():
            with open(os.path.join(prefix, name), "wb") as f:
                f.write(data)
        with open(os.path.join(prefix, "igmsetup"), "wb") as f:
            f.write(b"the old program")
        subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix], check=True, capture_output=True)
        for name, data in settings.items():
            self.assertEqual(read(os.path.join(prefix, name)), data, name)
        self.assertFalse(os.path.exists(os.path.join(prefix, "tcbank.cfg")), "no second bank file beside TCBANK.CFG")
        self.assertEqual(read(os.path.join(prefix, "igmsetup")), read(os.path.join(BUILD, "setup", "igmsetup")))

    def test_install_without_a_prefix_or_into_the_system_is_refused(self):
        # DESTDIR holds whatever a wrong install would write.
        stage = self.scratch()
        for prefix in [None, "/usr", "/usr/local", "/opt", "/", "/usr/games", "/usr/local/bin", "//usr/./local/"]:
            with self.subTest(prefix=prefix):
                run = subprocess.run([CMAKE, "--install", BUILD] + (["--prefix", prefix] if prefix else []),
                                     capture_output=True, text=True, env=dict(os.environ, DESTDIR=stage))
                self.assertNotEqual(run.returncode, 0)
                message = " ".join(run.stderr.split())
                self.assertIn("The prefix is the module's directory", message)
                self.assertIn("--prefix", message)
                self.assertIn("is a directory of the system: nothing was installed there", message)
                self.assertEqual(files_below(stage), set())
        # A module's directory below them is the sysop's choice.
        run = subprocess.run([CMAKE, "--install", BUILD, "--prefix", "/opt/bbs/doors/tc"], capture_output=True,
                             text=True, env=dict(os.environ, DESTDIR=stage))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("opt/bbs/doors/tc/igmsetup", files_below(stage))


class KitArchivesTest(ScratchTest):
    """scripts/package run in two copies of the tree at once, in directories
    of different lengths, the second copy made a second after the first and
    packed again a second after the first was packed."""

    @classmethod
    def setUpClass(cls):
        work = tempfile.TemporaryDirectory()
        cls.addClassCleanup(work.cleanup)
        trees = [os.path.join(work.name, "a"), os.path.join(work.name, "second", "copy-of-the-tree")]
        environment = dict(os.environ, SOURCE_DATE_EPOCH=str(RELEASE_TIME), CMAKE_BUILD_PARALLEL_LEVEL="4")
        runs = []
        try:
            for tree in trees:
                started = time.time()
                # A fresh copy, whose files have the time of copying.
                shutil.copytree(SOURCE, tree, symlinks=True, copy_function=shutil.copy,
                                ignore=lambda directory, names: {"build", ".git"} & set(names)
                                if directory == SOURCE else set())
                runs.append(subprocess.Popen([os.path.join(tree, "scripts", "package")], env=environment,
                                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                             start_new_session=True))
                time.sleep(max(0.0, started + 1 - time.time()))
            outputs = [run.communicate(timeout=1200)[0] for run in runs]
        finally:
            for run in runs:
                if run.poll() is None:
                    os.killpg(run.pid, signal.SIGKILL)
                    run.wait()
        for run, output in zip(runs, outputs):
            if run.returncode != 0:
                raise AssertionError("scripts/package failed:\n" + output)
        packed = os.stat(os.path.join(trees[0], "build", "package", "archives", "SHA256SUMS")).st_mtime
        time.sleep(max(0.0, packed + 1 - time.time()))
        cls.repacked = os.path.join(trees[1], "build", "package", "x86_64")
        subprocess.run([CMAKE, "--build", cls.repacked, "--target", "archives"], env=environment, check=True,
                       capture_output=True)
        cls.builds = [os.path.join(tree, "build", "package", "x86_64") for tree in trees]
        cls.out = [os.path.join(tree, "build", "package", "archives") for tree in trees]

    def archive(self, name):
        return os.path.join(self.out[0], name)

    def test_both_copies_give_the_same_bytes_and_checksums_that_pass(self):
        archives = sorted(name for names in archive_names().values() for name in names)
        self.assertEqual(sorted(os.listdir(self.out[0])), sorted(archives + ["SHA256SUMS"]))
        for name in archives + ["SHA256SUMS"]:
            self.assertTrue(read(os.path.join(self.out[0], name)) == read(os.path.join(self.out[1], name)),
                            name + " differs")
        for name in archive_names()["x86_64"]:
            self.assertTrue(read(os.path.join(self.repacked, "archives", name)) == read(self.archive(name)),
                            name + " differs when packed again")
        for _, long_zip, short_zip in archive_names().values():
            self.assertRegex(short_zip, r"^[A-Z0-9]{1,8}\.ZIP$")
            self.assertEqual(read(self.archive(short_zip)), read(self.archive(long_zip)))
        check = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=self.out[0], capture_output=True, text=True)
        self.assertEqual((check.returncode, check.stdout, check.stderr),
                         (0, "".join("%s: OK\n" % name for name in archives), ""))

    def test_each_archive_holds_its_machines_programs_for_debian_11(self):
        described = {"x86_64": "x86-64", "aarch64": "ARM aarch64", "armhf": "ARM, EABI5"}
        for machine, (tar_gz, _, _) in archive_names().items():
            with self.subTest(machine=machine):
                unpacked = self.scratch()
                with tarfile.open(self.archive(tar_gz)) as tar:
                    tar.extractall(unpacked)
                with open(os.path.join(unpacked, "FILE_ID.DIZ"), "rb") as f:
                    self.assertIn(("Linux kit for %s with" % machine.replace("_", "-")).encode(), f.read())
                for program in PROGRAMS:
                    path = os.path.join(unpacked, program)
                    kind = subprocess.run(["file", "-b", path], capture_output=True, text=True, check=True).stdout
                    self.assertIn(described[machine], kind, program)
                    versions = subprocess.run(["readelf", "-V", "-W", path], capture_output=True, text=True,
                                              check=True).stdout
                    needed = {}
                    for library, version in re.findall(r"Name: (GLIBC|GLIBCXX|CXXABI)_([\d.]+)", versions):
                        needed[library] = max(needed.get(library, ()), tuple(map(int, version.split("."))))
                    self.assertLessEqual(needed["GLIBC"], (2, 31), program)
                    self.assertLessEqual(needed["GLIBCXX"], (3, 4, 28), program)
                    self.assertLessEqual(needed["CXXABI"], (1, 3, 12), program)

    def test_each_archive_runs_on_debian_11_and_13_of_its_machine(self):
        if os.geteuid() != 0:
            self.skipTest("the roots of the machines need root (chroot)")
        # Made all at once where they are missing: most of it is waiting on the archive.
        with concurrent.futures.ThreadPoolExecutor(len(MACHINES) * len(SYSTEMS)) as making:
            roots = {(machine, system): making.submit(machine_root, system, arch)
                     for machine, (arch, _) in MACHINES.items() for system in SYSTEMS}
        for machine, (tar_gz, _, _) in archive_names().items():
            for system in SYSTEMS:
                with self.subTest(machine=machine, system=system):
                    self.run_kit_in_root(roots[machine, system].result(), tar_gz)

    def run_kit_in_root(self, root, tar_gz):
        """The sysop's steps with the unpacked kit, in a board whose DOSBox
        configuration mounts it as drive C:: the commands, one walk of the
        screens in a terminal, and the terminal teaser."""
        board = tempfile.mkdtemp(dir=os.path.join(root, "srv"))
        self.addCleanup(shutil.rmtree, board)
        inside = "/srv/" + os.path.basename(board)
        dos_board(board, ["tar", "-xzf", self.archive(tar_gz)], inside)
        drives = "--drives=@%s/dosbox.conf" % inside
        lord = os.path.join(board, "LORD", "3RDPARTY.DAT")
        listed = read(lord)

        def igmsetup(*arguments):
            run = subprocess.run(in_root(root, inside, [inside + "/DOORS/TC/igmsetup", drives] + list(arguments)),
                                 stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
            self.assertEqual((run.returncode, run.stderr), (0, ""), arguments)
            return run.stdout

        self.assertEqual(igmsetup("--version"), "igmsetup (Tamberlyncitadel) %s\n" % VERSION)
        igmsetup("set", "red-dragon-dir=C:\\LORD", "module-dir=C:\\DOORS\\TC")
        findings = igmsetup("check").splitlines()
        self.assertTrue(findings and all(line.startswith("OK: ") for line in findings), findings)
        igmsetup("install")
        self.assertEqual(read(lord), listed + b"C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n")
        self.assertIn("module-dir=C:\\DOORS\\TC\\\n", igmsetup("show"))
        igmsetup("uninstall")
        self.assertEqual(read(lord), listed)

        sys.path.insert(0, os.path.join(SOURCE, "setup", "testing"))
        from pty_terminal import Terminal

        # The options screen: the fairy shop taken out, saved, and back to the menu.
        t = Terminal()
        self.addCleanup(t.close)
        t.start(in_root(root, inside + "/DOORS/TC", ["./igmsetup", drives]), "/")
        menu = lambda: t.text(4, 12, 25) == "Make your choice, mortal:"  # noqa: E731
        t.wait_for(menu, timeout=30)
        t.send(b"c")
        t.wait_for(lambda: t.text(4, 18, 26) == "Press <ENTER> to continue.")  # the first run's notice
        t.send(b"\r")
        t.wait_for(lambda: "Select: (0 To Quit):" in t.screen.display[24])
        t.send(b"u")
        t.wait_for(lambda: "Do you wish to disable" in t.screen.display[24])
        t.send(b"y")
        t.wait_for(lambda: "Select: (0 To Quit):" in t.screen.display[24] and "YES" in t.screen.display[20])
        t.send(b"0")
        t.wait_for(menu)
        t.send(b"q")
        t.wait_for(lambda: t.text(28, 25, 26) == "Press <ENTER> to continue.")
        t.send(b"\r")
        self.assertEqual(t.wait_exit(), 0)
        self.assertIn("remove-fairy-shop=YES\n", igmsetup("show"))

        # The teaser in the terminal, without a display, for a second; a key ends it.
        t = Terminal()
        self.addCleanup(t.close)
        t.start(in_root(root, inside + "/DOORS/TC", ["./teaser"]), "/")
        t.wait_for(lambda: sum(line.strip() != "" for line in t.screen.display) > 5, timeout=30)
        first, shown = list(t.screen.display), time.monotonic()
        t.wait_for(lambda: t.screen.display != first and time.monotonic() > shown + 1, timeout=10)
        self.assertIsNone(t.process.poll())
        t.send(b" ")
        self.assertEqual(t.wait_exit(), 0)

    def test_tar_entries_in_name_order_owned_by_root_at_the_release_time(self):
        raw = read(self.archive(NAME + ".tar.gz"))
        # Magic, method, flags (no name), then a time of 0.
        self.assertEqual(raw[:8], b"\x1f\x8b\x08\x00\x00\x00\x00\x00")
        with tarfile.open(self.archive(NAME + ".tar.gz")) as tar:
            members = tar.getmembers()
            names = [m.name for m in members]
            self.assertEqual(names, in_name_order(names))
            self.assertEqual({m.name for m in members if m.isfile()}, expected_files() | CHAFA_LICENCE)
            self.assertEqual({m.name for m in members if m.isdir()},
                             {"share", MANDIR, MANDIR + "/man1", MANDIR + "/man6", "share/doc", "share/doc/chafa"})
            self.assertIn(b"LGPL-3", tar.extractfile("share/doc/chafa/README").read())
            for m in members:
                self.assertEqual((m.uid, m.gid, m.uname, m.gname, m.mtime), (0, 0, "root", "root", RELEASE_TIME),
                                 m.name)
                executable = m.isdir() or m.name in PROGRAMS
                self.assertEqual(m.mode, 0o755 if executable else 0o644, m.name)
            self.assertEqual(tar.extractfile("LICENSE").read(), read(os.path.join(SOURCE, "LICENSE")))
            self.assertEqual(tar.extractfile("CHANGES").read(), read(os.path.join(SOURCE, "dist", "CHANGES")))
            self.assertEqual(tar.extractfile("FILE_ID.DIZ").read(),
                             read(os.path.join(self.builds[0], "dist", "FILE_ID.DIZ")))

    def test_zip_holds_the_tar_files_in_name_order(self):
        with tarfile.open(self.archive(NAME + ".tar.gz")) as tar:
            in_tar = {m.name: tar.extractfile(m).read() for m in tar.getmembers() if m.isfile()}
        with zipfile.ZipFile(self.archive(NAME + ".zip")) as archive:
            entries = archive.infolist()
            names = [i.filename for i in entries]
            self.assertEqual(names, in_name_order(names))
            self.assertEqual({i.filename: archive.read(i) for i in entries if not i.is_dir()}, in_tar)
            for i in entries:
                self.assertEqual(i.date_time, time.gmtime(RELEASE_TIME)[:6], i.filename)
                executable = i.is_dir() or i.filename in PROGRAMS
                self.assertEqual(i.external_attr >> 16 & 0o777, 0o755 if executable else 0o644, i.filename)

    def test_programs_stripped_in_the_archive_only(self):
        unpacked = self.scratch()
        with tarfile.open(self.archive(NAME + ".tar.gz")) as tar:
            tar.extractall(unpacked, members=[tar.getmember(p) for p in PROGRAMS])
        for program, built in [("igmsetup", "setup/igmsetup"), ("teaser", "teaser/teaser")]:
            described = subprocess.run(["file", "-b", os.path.join(unpacked, program)], capture_output=True,
                                       text=True, check=True).stdout
            self.assertRegex(described, r"^ELF .*, stripped$", program)
            described = subprocess.run(["file", "-b", os.path.join(self.builds[0], built)], capture_output=True,
                                       text=True, check=True).stdout
            self.assertRegex(described, r"^ELF .*, not stripped$", built)

    def test_unpacked_archive_runs_beside_a_host_game(self):
        # Unpacked as a sysop does it: into the empty directory made for the module.
        board = self.scratch()
        module = os.path.join(board, "TC")
        os.mkdir(module)
        subprocess.run(["tar", "-xzf", self.archive(NAME + ".tar.gz")], cwd=module, check=True)
        shutil.copytree(os.path.join(SOURCE, "demo", "LORD"), os.path.join(board, "LORD"))
        version = subprocess.run(["./igmsetup", "--version"], cwd=module, capture_output=True, timeout=30)
        self.assertEqual((version.returncode, version.stdout, version.stderr),
                         (0, ("igmsetup (Tamberlyncitadel) %s\n" % VERSION).encode(), b""))
        self.install_through_a_link_and_quit(board, module)

    def test_unpacked_kit_checks_clean_on_a_dos_board(self):
        """The kit unpacked into an 8.3-clean board tree that a DOSBox
        configuration mounts as drive C:, its directories set as DOS paths:
        check finds nothing to warn of, before and after the install."""
        board = self.scratch()
        module = dos_board(board, ["unzip", "-q", self.archive(SHORT_NAME)], board, "c:\ncd \\DOORS\\TC\n")

        def igmsetup(*arguments):
            # As a script runs it: from elsewhere, with no terminal.
            return subprocess.run([os.path.join(module, "igmsetup"), "--drives=@" + os.path.join(board, "dosbox.conf")]
                                  + list(arguments), cwd=board, stdin=subprocess.DEVNULL, capture_output=True,
                                  text=True, timeout=30)

        configured = igmsetup("set", "red-dragon-dir=C:\\LORD", "module-dir=C:\\DOORS\\TC")
        self.assertEqual((configured.returncode, configured.stderr), (0, ""))
        for step in ["before", "after"]:
            check = igmsetup("check")
            findings = check.stdout.splitlines()
            self.assertTrue(findings and all(line.startswith("OK: ") for line in findings), step + ":\n" + check.stdout)
            self.assertEqual((check.returncode, check.stderr), (0, ""), step)
            if step == "before":
                installed = igmsetup("install")
                self.assertEqual((installed.returncode, installed.stderr), (0, ""))
        self.assertIn("OK: 3RDPARTY.DAT holds the module's entry once", findings)
        self.assertIn("OK: drive map C=%s, from --drives, the mount lines of %s/dosbox.conf" % (board, board), findings)
        self.assertEqual(sorted(os.listdir(board)), ["DOORS", "LORD", "dosbox.conf"])

    def test_plain_unpacks_of_a_new_archive_keep_the_settings(self):
        """An upgrade the hurried way, tar -xzf and unzip -o with no exclude,
        from the layout of the last release (whose archives carried TC.Cfg
        and tcbank.cfg) to this one: every setting stays. Unpacking such an
        old archive over the set-up module is still caught by check, which
        names the backup that restore puts back."""
        board = self.scratch()
        module = os.path.join(board, "DOORS", "TC")
        os.makedirs(module)
        shutil.copytree(os.path.join(SOURCE, "demo", "LORD"), os.path.join(board, "LORD"))
        shutil.copy(os.path.join(SOURCE, "demo", "TC.EXE"), module)
        old = os.path.join(board, "old.tar.gz")
        with tarfile.open(self.archive(NAME + ".tar.gz")) as new, tarfile.open(old, "w:gz") as last:
            for member in new.getmembers():
                last.addfile(member, new.extractfile(member) if member.isfile() else None)
            for name, delivered in SETTINGS.items():
                data = read(os.path.join(SOURCE, "dist", delivered))
                info = tarfile.TarInfo(name)
                info.size, info.mode = len(data), 0o644
                last.addfile(info, __import__("io").BytesIO(data))
        subprocess.run(["tar", "-xzf", old], cwd=module, check=True)
        environment = dict(os.environ, IGMSETUP_DRIVES="C=" + board)

        def igmsetup(*arguments):
            return subprocess.run([os.path.join(module, "igmsetup"), *arguments], cwd=board, env=environment,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)

        configured = igmsetup("set", "red-dragon-dir=C:\\LORD", "module-dir=C:\\DOORS\\TC", "horse-cost=4321",
                              "max-bank-gems=77")
        self.assertEqual((configured.returncode, configured.stderr), (0, ""))
        self.assertEqual(igmsetup("install").returncode, 0)
        settings = {name: read(os.path.join(module, name)) for name in SETTINGS}
        for unpack in (["tar", "-xzf", self.archive(NAME + ".tar.gz")], ["unzip", "-q", "-o", self.archive(NAME + ".zip")]):
            subprocess.run(unpack, cwd=module, check=True)
            self.assertEqual({name: read(os.path.join(module, name)) for name in SETTINGS}, settings, unpack[0])
        shown = igmsetup("show", "horse-cost", "max-bank-gems")
        self.assertEqual(shown.stdout, "horse-cost=4321\nmax-bank-gems=77\n")

        subprocess.run(["tar", "-xzf", old], cwd=module, check=True)
        check = igmsetup("check")
        self.assertEqual(check.returncode, 1)
        self.assertRegex(check.stdout, r"ERROR: TC.Cfg holds the values the kit delivers, while C:\\LORD\\3RDPARTY.DAT "
                                       r"holds the module's entry .*igmsetup restore TC.Cfg 0 puts them back\n")
        restored = igmsetup("restore", "TC.Cfg", "0")
        self.assertEqual((restored.returncode, restored.stderr), (0, ""))
        self.assertEqual(read(os.path.join(module, "TC.Cfg")), settings["TC.Cfg"])

    def install_through_a_link_and_quit(self, board, module):
        """The sysop's first run: the two directories set in TC.Cfg, TC.EXE put
        beside the kit, and igmsetup started through a link from another
        directory. It still reads the TC.Cfg beside the link's target, and
        enters the module in the host game's list."""
        lord_before = read(os.path.join(board, "LORD", "3RDPARTY.DAT"))
        # Linux paths, as for a host game run natively: the scratch directory's
        # name is no DOS name, which install refuses in a DOS path.
        module_dir = module
        with open(os.path.join(module, "TC.Dfl"), "rb") as f:
            settings = f.read().split(b"\r\n")[2:]
        with open(os.path.join(module, "TC.Cfg"), "wb") as f:
            f.write(b"\r\n".join([os.path.join(board, "LORD").encode(), module_dir.encode()] + settings))
        shutil.copy(os.path.join(SOURCE, "demo", "TC.EXE"), module)
        os.mkdir(os.path.join(board, "bin"))
        os.symlink(os.path.join(module, "igmsetup"), os.path.join(board, "bin", "igmsetup"))

        sys.path.insert(0, os.path.join(SOURCE, "setup", "testing"))
        from pty_terminal import Terminal

        t = Terminal()
        self.addCleanup(t.close)
        before = t.stty()
        t.start(["bin/igmsetup"], board)
        menu = lambda: t.text(4, 12, 25) == "Make your choice, mortal:"  # noqa: E731
        t.wait_for(menu)
        t.send(b"i")
        t.wait_for(lambda: any("Press <ENTER> to continue." in line for line in t.screen.display))
        t.send(b"\r")
        t.wait_for(menu)
        t.send(b"q")
        t.wait_for(lambda: t.text(28, 25, 26) == "Press <ENTER> to continue.")
        t.send(b"\r")
        self.assertEqual(t.wait_exit(), 0)
        self.assertEqual(t.text(24, 2, 33), "Thank you for using this product.")
        self.assertEqual(t.stty(), before)
        self.assertEqual(read(os.path.join(board, "LORD", "3RDPARTY.DAT")),
                         lord_before + module_dir.encode() + b"/TC.EXE *\r\n`0Tamberlyncitadel!\r\n")
        # The screen's bank configuration belongs to the current directory;
        # the module's is made from the delivered one.
        self.assertEqual(read(os.path.join(board, "tcbank.cfg")), b"")
        self.assertEqual(read(os.path.join(module, "tcbank.cfg")), read(os.path.join(SOURCE, "dist", "TCBANK.Dfl")))



class KitReleaseTimeTest(ScratchTest):
    def test_without_source_date_epoch_the_last_commit_gives_the_time(self):
        environment = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        last_commit = subprocess.run(["git", "-C", SOURCE, "log", "-1", "--format=%ct"], capture_output=True,
                                     text=True)
        if last_commit.returncode != 0:
            self.skipTest("the source tree is not a git checkout")
        module, out = self.scratch(), self.scratch()
        with open(os.path.join(module, "CHANGES"), "w") as f:
            f.write("1.0.0  2026-01-01\n")
        packing = pack(module, out, SOURCE, environment)
        self.assertEqual((packing.returncode, packing.stderr), (0, ""))
        with tarfile.open(os.path.join(out, "kit.tar.gz")) as tar:
            self.assertEqual(tar.getmember("CHANGES").mtime, int(last_commit.stdout))

        # Neither: a message that names the way out, and no archive.
        out = self.scratch()
        elsewhere = self.scratch()
        packing = pack(module, out, elsewhere, dict(environment, GIT_CEILING_DIRECTORIES=os.path.dirname(elsewhere)))
        self.assertEqual(packing.returncode, 1)
        self.assertIn("set SOURCE_DATE_EPOCH", packing.stderr)
        self.assertEqual(os.listdir(out), [])


class KitChangesTest(ScratchTest):
    def test_a_version_that_changes_does_not_name_is_not_packed(self):
        entry = "1.25.0  2026-12-22\n\nThe first kit.\n"
        for version, changes in [("1.25.1", entry), ("1.25.0", "1.25.0 was the first kit.\n"),
                                 ("1.25.0", "11.25.0  2026-12-22\n"), ("1.25.0", None)]:
            with self.subTest(version=version, changes=changes):
                module, out = self.scratch(), self.scratch()
                if changes is not None:
                    with open(os.path.join(module, "CHANGES"), "w") as f:
                        f.write(changes)
                packing = pack(module, out, SOURCE, dict(os.environ, SOURCE_DATE_EPOCH="0"), version)
                self.assertEqual(packing.returncode, 1)
                self.assertIn("CHANGES", packing.stderr)
                self.assertEqual(os.listdir(out), [])
        with open(os.path.join(module, "CHANGES"), "w") as f:
            f.write(entry)
        packing = pack(module, out, SOURCE, dict(os.environ, SOURCE_DATE_EPOCH="0"), "1.25.0")
        self.assertEqual((packing.returncode, packing.stderr), (0, ""))


class KitNamesTest(unittest.TestCase):
    def names(self, version, processor):
        return subprocess.run([CMAKE, "-DVERSION=" + version, "-DPROCESSOR=" + processor, "-P",
                               os.path.join(SOURCE, "dist", "kit_names.cmake")], capture_output=True, text=True)

    def test_every_release_and_machine_has_its_own_8_3_name(self):
        versions = ["1.25.0", "1.25.1", "1.25.10", "1.25.35", "1.26.0", "1.5.0", "1.50.0", "2.0.0", "9.99.35"]
        processors = {"x86_64": "x86_64", "aarch64": "aarch64", "armhf": "armhf", "armv7l": "armhf"}
        seen = {}
        for version in versions:
            for processor, machine in processors.items():
                run = self.names(version, processor)
                self.assertEqual(run.returncode, 0, run.stderr)
                got_machine, arch, short_name = run.stderr.split()
                self.assertEqual(got_machine, machine)
                self.assertRegex(short_name, r"^[A-Z0-9]{1,8}\.ZIP$")
                seen.setdefault(short_name, set()).add((version, machine))
        self.assertTrue(all(len(releases) == 1 for releases in seen.values()), seen)
        self.assertEqual(len(seen), len(versions) * 3)
        self.assertEqual(self.names("1.25.0", "x86_64").stderr.split()[2], "TC1250X6.ZIP")
        self.assertEqual(self.names("1.25.1", "aarch64").stderr.split()[2], "TC1251A6.ZIP")
        self.assertEqual(self.names("1.25.10", "armhf").stderr.split()[2], "TC125AAH.ZIP")

    def test_a_version_beyond_the_scheme_is_refused(self):
        for version in ["1.25.36", "10.0.0", "1.100.0", "1.25"]:
            with self.subTest(version=version):
                run = self.names(version, "x86_64")
                self.assertNotEqual(run.returncode, 0)
                self.assertIn("has no 8.3 archive name", run.stderr)


class KitDocumentsTest(ScratchTest):
    def test_file_id_diz_fits_the_file_area(self):
        text = read(os.path.join(BUILD, "dist", "FILE_ID.DIZ"))
        self.assertTrue(text.endswith(b"\r\n"))
        lines = text[:-2].split(b"\r\n")
        self.assertLessEqual(len(lines), 10)
        for line in lines:
            self.assertLessEqual(len(line), 45, line)
            self.assertTrue(all(32 <= byte < 127 for byte in line), line)
        self.assertIn(VERSION.encode(), lines[0])
        # The module for the board's users first, then the kit.
        kit = [i for i, line in enumerate(lines) if line.startswith(b"Linux kit for ")]
        self.assertEqual(len(kit), 1, lines)
        self.assertGreater(kit[0], 1)
        arch = NAME.rsplit("-linux-", 1)[1].replace("_", "-")
        self.assertEqual(lines[kit[0]], ("Linux kit for %s with the setup utility" % arch).encode())

    def test_notes_changes_and_licence_are_plain_text(self):
        for path in ["dist/SYSOP.TXT", "dist/CHANGES", "LICENSE"]:
            for line in read(os.path.join(SOURCE, path)).split(b"\n"):
                self.assertLessEqual(len(line), 79, (path, line))
                self.assertTrue(all(32 <= byte < 127 for byte in line), (path, line))

    def test_synchronet_descriptor_keeps_to_its_documented_keys_and_limits(self):
        # install-xtrn.js reads root keys, then [prog:CODE] sections; code at
        # most 8 characters, name 40, cmd 63, ars 40; settings are XTRN_ flags.
        root_keys = {"name": 79, "desc": 79, "by": None, "cats": None, "subs": None, "inst": None}
        prog_keys = {"name": 40, "cmd": 63, "clean_cmd": 63, "settings": None, "ars": 40, "execution_ars": 40,
                     "type": None, "event": None, "cost": None, "startup_dir": None, "textra": None,
                     "max_time": None, "note": None, "prompt": None, "required": None, "last": None, "done": None}
        flags = {"XTRN_MULTIUSER", "XTRN_ANSI", "XTRN_IO_INTS", "XTRN_MODUSERDAT", "XTRN_WWIVCOLOR",
                 "XTRN_EVENTONLY", "XTRN_STARTUPDIR", "XTRN_REALNAME", "XTRN_SWAP", "XTRN_FREETIME",
                 "XTRN_QUICKBBS", "XTRN_EXPANDLF", "XTRN_QUOTEALL", "XTRN_QUOTENONE", "XTRN_NATIVE",
                 "XTRN_STRIPKLUDGE", "XTRN_CHKTIME", "XTRN_LWRCASE", "XTRN_SH", "XTRN_PAUSE", "XTRN_NOECHO"}
        sections = {None: {}}
        section = None
        for line in read(os.path.join(SOURCE, "dist", "install-xtrn.ini")).decode("ascii").splitlines():
            self.assertLessEqual(len(line), 79, line)
            line = line.strip()
            if not line or line.startswith(";"):
                continue
            heading = re.fullmatch(r"\[(.*)\]", line)
            if heading:
                section = heading.group(1)
                self.assertNotIn(section, sections)
                sections[section] = {}
                continue
            key, value = (part.strip() for part in line.split("=", 1))
            self.assertNotIn(key.lower(), sections[section], key)
            sections[section][key.lower()] = value
        programs = [name for name in sections if name]
        self.assertEqual(len(programs), 1, programs)
        kind, code = programs[0].split(":", 1)
        self.assertEqual(kind, "prog")
        self.assertRegex(code, r"^[A-Z0-9_]{1,8}$")
        prog = sections[programs[0]]
        self.assertIn("name", sections[None])
        for keys, limits in [(sections[None], root_keys), (prog, prog_keys)]:
            for key, value in keys.items():
                self.assertIn(key, limits)
                if limits[key]:
                    self.assertLessEqual(len(value), limits[key], key)
        # igmsetup, started in the module's directory (the descriptor's own),
        # as a native program that only sysops see and run.
        self.assertEqual(prog["cmd"].split()[0], "./igmsetup")
        used = {flag.strip() for flag in prog["settings"].split("|")}
        self.assertLessEqual(used, flags)
        self.assertIn("XTRN_NATIVE", used)
        self.assertEqual((prog["ars"], prog["execution_ars"]), ("SYSOP", "SYSOP"))

    def test_changes_newest_first_from_this_version(self):
        text = read(os.path.join(SOURCE, "dist", "CHANGES")).decode()
        versions = [tuple(map(int, v)) for v in re.findall(r"^(\d+)\.(\d+)\.(\d+)  \d{4}-\d\d-\d\d$", text, re.M)]
        self.assertEqual(versions[0], tuple(map(int, VERSION.split("."))))
        self.assertEqual(versions, sorted(versions, reverse=True))

    def test_man_pages_have_their_sections_and_format_without_warnings(self):
        sections = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES", "EXIT STATUS", "EXAMPLES"]
        for page in ["setup/igmsetup.1", "teaser/teaser.6"]:
            path = os.path.join(SOURCE, page)
            with self.subTest(page=page):
                headings = re.findall(r'^\.SH "?([^"\n]*)"?$', read(path).decode(), re.M)
                self.assertEqual([h for h in headings if h in sections], sections)
                for device in ["-Tps", "-Tutf8"]:
                    lint = subprocess.run(["groff", "-ww", "-man", device, "-z", path], capture_output=True)
                    self.assertEqual((lint.returncode, lint.stderr.decode()), (0, ""), device)

    def test_man_page_documents_what_help_lists(self):
        help_text = subprocess.run([os.path.join(BUILD, "setup", "igmsetup"), "--help"], capture_output=True,
                                   check=True, text=True).stdout
        # Unhyphenated and on long lines, so that every word stands whole.
        page = subprocess.run(["groff", "-man", "-Tascii", "-P-cbou", "-rHY=0", "-rLL=1000n",
                               os.path.join(SOURCE, "setup", "igmsetup.1")],
                              capture_output=True, check=True, text=True).stdout
        page = re.sub(r"\s+", " ", page)
        options = re.findall(r"^  (?:(-\w), |    )(--[\w-]+)", help_text, re.M)
        variables = re.findall(r"^  ([A-Z_]+)(?:, ([A-Z_]+))? ", help_text.split("Environment:")[1], re.M)
        codes = re.findall(r"^  (\d+) ", help_text.split("Exit status:")[1], re.M)
        commands = re.findall(r"^  ([a-z]+)\b", help_text.split("Commands:")[1].split("\n\n")[0], re.M)
        settings = re.findall(r"^  ([a-z-]+) ", help_text.split("Environment:")[0].split("Commands:")[1], re.M)
        self.assertTrue(options and variables and codes and commands and settings)
        for word in [w for group in options + variables for w in group if w] + codes + commands + settings:
            self.assertTrue(re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(word), page), word + " is not in the page")


if __name__ == "__main__":
    CMAKE, BUILD, SOURCE, VERSION, NAME, SHORT_NAME, MANDIR = sys.argv[1:8]
    unittest.main(argv=[sys.argv[0]] + sys.argv[8:])
