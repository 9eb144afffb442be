"""igmsetup started as root in a board whose user is an attacker: that user
prepares the board's files and races the runs. Nothing outside the board
changes, no file in it becomes root's, and nothing the user could not read
is shown. Needs root; the board's user is an unused uid.

Usage: root_run_end_to_end.py PATH_TO_IGMSETUP"""
import ctypes
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

PROGRAM = None
BBS = 2001     # the board's user, with no entry in the system's users
ALICE = 3003   # another user, whose files the board's user may not read
RUNS = 300
RUN_SECONDS = 8.0
RENAME_EXCHANGE = 2
AT_FDCWD = -100

libc = ctypes.CDLL(None, use_errno=True)


def dos_config(lord, module):
    values = ["0"] * 20
    return "\r\n".join([lord, module] + values) + "\r\n"


def snapshot(top):
    """Every path below top with its owner, mode and bytes."""
    found = {}
    for base, dirs, files in os.walk(top):
        for name in dirs + files:
            path = os.path.join(base, name)
            info = os.lstat(path)
            content = None
            if stat.S_ISREG(info.st_mode):
                with open(path, "rb") as f:
                    content = f.read()
            elif stat.S_ISLNK(info.st_mode):
                content = os.readlink(path)
            found[os.path.relpath(path, top)] = (info.st_uid, info.st_gid, info.st_mode, content)
    return found


def owned_by_root(top):
    return sorted(path for path, (uid, _, _, _) in snapshot(top).items() if uid == 0)


def give_to(path, uid):
    for base, dirs, files in os.walk(path):
        for name in dirs + files:
            os.lchown(os.path.join(base, name), uid, uid)
    os.lchown(path, uid, uid)


@unittest.skipUnless(os.geteuid() == 0, "a run as root needs root")
class RootRunTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, scratch)
        os.chmod(scratch, 0o755)
        # A copy of root's alone, outside the board, as SYSOP.TXT says.
        self.tools = os.path.join(scratch, "tools")
        os.mkdir(self.tools, 0o755)
        self.program = os.path.join(self.tools, "igmsetup")
        shutil.copy(PROGRAM, self.program)
        # A directory of root's outside the board, such as /etc/bash_completion.d.
        self.outside = os.path.join(scratch, "outside")
        os.mkdir(self.outside, 0o755)
        with open(os.path.join(self.outside, "existing"), "wb") as f:
            f.write(b"root's own\n")
        self.board = os.path.join(scratch, "board")
        os.mkdir(self.board)
        self.write("TC.Cfg", dos_config("lord\\", "mod\\"))
        self.write("tcbank.cfg", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n")
        self.write("mod/TC.EXE", "MZ")
        self.write("lord/3RDPARTY.DAT", "OTHER.EXE\r\n`4Other\r\n")
        give_to(self.board, BBS)
        self.outside_before = snapshot(self.outside)

    def write(self, name, text, mode=0o644):
        path = os.path.join(self.board, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="") as f:
            f.write(text)
        os.chmod(path, mode)
        return path

    def run_program(self, *args, program=None):
        return subprocess.run([program or self.program, "-C", self.board, *args], capture_output=True, text=True,
                              errors="replace", timeout=60)

    def assert_outside_untouched(self):
        self.assertEqual(snapshot(self.outside), self.outside_before)

    def test_a_program_file_another_user_can_change_is_refused(self):
        inside = os.path.join(self.board, "igmsetup")
        shutil.copy(PROGRAM, inside)
        os.chown(inside, BBS, BBS)
        above = os.path.join(self.board, "bin")
        os.mkdir(above)
        os.chown(above, BBS, BBS)
        roots_in_theirs = os.path.join(above, "igmsetup")
        shutil.copy(PROGRAM, roots_in_theirs)  # root's file in the board user's directory
        before = snapshot(self.board)
        for program in (inside, roots_in_theirs):
            with self.subTest(program=program):
                result = subprocess.run([program, "install"], capture_output=True, text=True, timeout=60)
                self.assertEqual(result.returncode, 77)
                self.assertIn("refusing to run as root: %s can be changed by 2001" % self.board, result.stderr)
                self.assertIn("sudo -u '#2001' ./igmsetup", result.stderr)
                self.assertEqual(result.stdout, "")
        self.assertEqual(snapshot(self.board), before)

    def test_the_run_is_the_boards_user(self):
        self.assertEqual(self.run_program("install").returncode, 0)
        self.assertEqual(self.run_program("set", "horse-cost=7", "max-bank-money=9").returncode, 0)
        self.assertEqual(owned_by_root(self.board), [])
        with open(os.path.join(self.board, "lord/3RDPARTY.DAT"), newline="") as f:
            self.assertIn("TC.EXE", f.read())

    def test_directories_in_tc_cfg_outside_the_board_change_nothing_there(self):
        evil = "mod/x;echo PWNED-as-uid-$(id -u)>&2;#/"
        self.write(evil + "TC.EXE", "MZ")
        self.write("TC.Cfg", dos_config(self.outside + "/", evil))
        give_to(self.board, BBS)
        for args in (["install"], ["uninstall"], ["check"]):
            with self.subTest(args=args):
                result = self.run_program(*args)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertNotIn("successfully", result.stdout)
                self.assert_outside_untouched()
        self.assertEqual(owned_by_root(self.board), [])

    def test_a_root_owned_module_directory_works_only_in_roots_directories(self):
        give_to(self.board, 0)
        os.chown(os.path.join(self.board, "lord"), BBS, BBS)
        result = self.run_program("install")
        self.assertEqual(result.returncode, 5)
        self.assertIn("lord\\ belongs to 2001: run igmsetup as 2001, e.g. sudo -u '#2001' ./igmsetup", result.stderr)
        with open(os.path.join(self.board, "lord/3RDPARTY.DAT"), newline="") as f:
            self.assertNotIn("TC.EXE", f.read())
        os.chown(os.path.join(self.board, "lord"), 0, 0)
        self.assertEqual(self.run_program("install").returncode, 0)

    def race(self, swap, commands):
        """The commands in turn for at most RUNS runs or RUN_SECONDS, while swap runs on in a thread."""
        stop = threading.Event()

        def racer():
            while not stop.is_set():
                swap()

        thread = threading.Thread(target=racer)
        thread.start()
        results = []
        try:
            deadline = time.monotonic() + RUN_SECONDS
            while len(results) < RUNS and time.monotonic() < deadline:
                results.append(self.run_program(*commands[len(results) % len(commands)]))
        finally:
            stop.set()
            thread.join()
        self.assertGreater(len(results), 20)
        return results

    def exchange(self, a, b):
        return lambda: libc.renameat2(AT_FDCWD, a.encode(), AT_FDCWD, b.encode(), RENAME_EXCHANGE)

    def test_lords_directory_swapped_for_a_link_in_a_loop(self):
        lord = os.path.join(self.board, "lord")
        give_to(lord, 0)  # a directory of root's inside the board
        link = os.path.join(self.board, "swap")
        os.symlink(self.outside, link)
        os.lchown(link, BBS, BBS)
        roots_before = owned_by_root(self.board)
        swap = self.exchange(lord, link)
        self.race(swap, [["install"], ["uninstall"]])
        if os.path.islink(lord):
            swap()
        self.assert_outside_untouched()
        self.assertEqual(owned_by_root(self.board), roots_before)

    def test_tc_cfg_swapped_for_a_link_to_a_shadow_file_in_a_loop(self):
        shadow = os.path.join(self.outside, "shadow")
        with open(shadow, "w") as f:
            f.write("root:$6$secret:19000:0:99999:7:::\n")
        os.chown(shadow, 0, 42)
        os.chmod(shadow, 0o640)
        self.outside_before = snapshot(self.outside)
        link = os.path.join(self.board, "swap")
        os.symlink(shadow, link)
        os.lchown(link, BBS, BBS)
        config = os.path.join(self.board, "TC.Cfg")
        swap = self.exchange(config, link)
        results = self.race(swap, [["set", "horse-cost=7"], ["show"]])
        if os.path.islink(config):
            swap()
        self.assert_outside_untouched()
        self.assertEqual(owned_by_root(self.board), [])
        for result in results:
            self.assertNotIn("secret", result.stdout + result.stderr)

    def test_a_dosbox_configuration_the_board_user_cannot_read_is_quoted_nowhere(self):
        secret = os.path.join(self.outside, "alice.conf")
        with open(secret, "w") as f:
            f.write('[autoexec]\nmount c "/home/alice/secret password=hunter2" -t dir\n')
        os.chown(secret, ALICE, ALICE)
        os.chmod(secret, 0o600)
        link = os.path.join(self.board, "dosbox.conf")
        os.symlink(secret, link)
        os.lchown(link, BBS, BBS)
        result = self.run_program("--drives=@" + link, "show")
        self.assertEqual(result.returncode, 64)
        self.assertNotIn("hunter2", result.stdout + result.stderr)
        self.assertIn("Permission denied", result.stderr)

    def test_a_huge_dosbox_configuration_is_refused(self):
        huge = self.write("huge.conf", "[autoexec]\nmount c /srv\n")
        os.truncate(huge, 6 << 30)
        os.chown(huge, BBS, BBS)
        result = self.run_program("--drives=@" + huge, "show")
        self.assertEqual(result.returncode, 64)
        self.assertIn(huge + " is larger than 1 MB", result.stderr)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
