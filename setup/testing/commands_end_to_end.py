"""igmsetup's commands as real processes beside the screen and under
signals: a script's set and the screen keep each other's changes, every
signal that would end a command ends it in order (no copy, no lock left),
a file-size limit is a run-time error, and the copies of runs that died go.

Usage: commands_end_to_end.py PATH_TO_IGMSETUP"""
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_terminal import Terminal  # noqa: E402

PROGRAM = None
OTHER = b"OTHER.EXE\r\n`4Other\r\n"


def dos_lines(lines):
    return b"".join(line + b"\r\n" for line in lines)


# 22 lines of TC.Cfg: Lord's and the module's directory below the module's
# own, horse-cost (line 3) 100, inn-cost (line 19) 19.
CONFIG = [b"LORD\\", b"MOD\\", b"100"] + [b"%d" % line for line in range(4, 23)]
BANK = [b"1", b"2", b"3", b"4", b"5", b"6"]


def read(path, length=-1):
    with open(path, "rb") as f:
        return f.read(length)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def wait_until(condition, what, timeout=60.0):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.001)


def size_of(path):
    try:
        return os.stat(path).st_size
    except FileNotFoundError:
        return -1


def signal_mask(pid, field):
    """The set of signals in a field of /proc/PID/status (SigIgn, SigCgt)."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                bits = int(line.split()[1], 16)
                return {n for n in range(1, 65) if bits & (1 << (n - 1))}
    return set()


class Board:
    """The module's directory with the program, TC.Cfg, tcbank.cfg, TC.EXE
    and Lord's directory below it."""

    def __init__(self, test):
        directory = tempfile.TemporaryDirectory()
        test.addCleanup(directory.cleanup)
        self.dir = directory.name
        shutil.copy(PROGRAM, self.dir)
        self.program = os.path.join(self.dir, os.path.basename(PROGRAM))
        write(self.path("TC.Cfg"), dos_lines(CONFIG))
        write(self.path("tcbank.cfg"), dos_lines(BANK))
        write(self.path("mod/TC.EXE"), b"MZ")
        write(self.path("lord/3rdparty.dat"), OTHER)

    def path(self, name):
        return os.path.join(self.dir, name)

    def names(self, below=""):
        return sorted(os.listdir(self.path(below) if below else self.dir))

    def own_names(self, *more):
        """What the board's directory holds when nothing is left behind: a
        backup directory, where there is one, holds only numbered backups and
        their index."""
        names = ["TC.Cfg", "tcbank.cfg", "mod", "lord", os.path.basename(self.program), *more]
        if os.path.isdir(self.path("BACKUP")):
            names.append("BACKUP")
            for name in self.names("BACKUP"):
                assert name == "INDEX.TXT" or re.fullmatch(r"(TC_CFG|TCBANK|3RDPARTY)\.(0|[1-9][0-9]?)", name), name
        return sorted(names)

    def start(self, *arguments, file_size_limit=None, ignored=()):
        def prepare():
            for number in ignored:
                signal.signal(number, signal.SIG_IGN)
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

        return subprocess.Popen([self.program, *arguments], cwd=self.dir, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=prepare,
                                start_new_session=True)

    def run(self, *arguments, **kwargs):
        process = self.start(*arguments, **kwargs)
        out, err = process.communicate(timeout=60)
        return process.returncode, out.decode(), err.decode()


class ScreenAndSetTest(unittest.TestCase):
    def test_screen_and_set_keep_both_changes(self):
        board = Board(self)
        t = Terminal()
        self.addCleanup(t.close)
        t.start([board.program], board.dir)

        def at_menu():
            return "mortal:" in t.text(4, 12, 25)

        def edit(shown_as_read, keys, shown_as_saved):
            """The screen up as it read its file, a field edited and saved,
            and back to the menu."""
            t.wait_for(shown_as_read)
            t.send(keys)
            t.wait_for(shown_as_saved)
            t.send(b"0")
            t.wait_for(at_menu)

        t.wait_for(at_menu)

        # A script changes a setting of each file while the screen is up.
        self.assertEqual(board.run("set", "inn-cost=77", "max-bank-money=88")[0], 0)

        # The bank screen still shows what it read, until its save reads the
        # file again: then the screen shows the script's value too.
        t.send(b"B")
        edit(lambda: t.text(1, 11, 7) == "Select:" and t.text(50, 4, 2) == "1 ", b"B\x7f7\r",
             lambda: t.text(50, 5, 2) == "7 " and t.text(50, 4, 2) == "88")

        t.send(b"C")
        t.wait_for(lambda: "ENTER" in " ".join(t.screen.display))  # the first-run notice
        t.send(b"\r")
        edit(lambda: t.text(2, 25, 7) == "Select:" and t.text(34, 15, 3) == "19 ", b"C\x7f\x7f\x7f2500\r",
             lambda: t.text(34, 9, 5) == "2,500" and t.text(34, 15, 3) == "77 ")

        config = read(board.path("TC.Cfg")).split(b"\r\n")
        self.assertEqual((config[2], config[18]), (b"2500", b"77"))
        self.assertEqual(read(board.path("tcbank.cfg")), dos_lines([b"88", b"7"] + BANK[2:]))
        self.assertEqual(board.names(), board.own_names())


class SignalsTest(unittest.TestCase):
    def long_install(self, board):
        """A list whose copy takes as long as a test needs: the module's
        entry is looked for up to the end mark, and the copy goes on through
        a terabyte of holes behind it."""
        with open(board.path("lord/3rdparty.dat"), "wb") as f:
            f.write(OTHER + b"\x1a")
        for size in (1 << 40, 1 << 36, 1 << 32):
            try:
                os.truncate(board.path("lord/3rdparty.dat"), size)
                return size
            except OSError:
                continue
        self.skipTest("no sparse file of 4 GiB here")

    def test_end_signals_during_a_long_install_leave_nothing_behind(self):
        cases = [(signal.SIGTERM, ()), (signal.SIGINT, ()), (signal.SIGHUP, ()), (signal.SIGUSR1, ()),
                 (signal.SIGPIPE, ()), (signal.SIGALRM, ()), (signal.SIGTERM, (signal.SIGHUP, signal.SIGINT))]
        for number, ignored in cases:
            with self.subTest(signal=signal.Signals(number).name, ignored=ignored):
                board = Board(self)
                size = self.long_install(board)
                temp = board.path("lord/3rdparty.tmp")
                # A limit far beyond what the copy writes before the signal comes.
                process = board.start("install", file_size_limit=4 << 30, ignored=ignored)
                try:
                    wait_until(lambda: size_of(temp) > 0, "the copy")
                    caught, kept_ignored = signal_mask(process.pid, "SigCgt"), signal_mask(process.pid, "SigIgn")
                    process.send_signal(number)
                    out, err = process.communicate(timeout=60)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.communicate()
                self.assertEqual(process.returncode, 128 + number, err)
                self.assertNotIn(b"Runtime error", err)
                self.assertEqual(board.names("lord"), ["3rdparty.dat"])
                self.assertEqual(size_of(board.path("lord/3rdparty.dat")), size)
                self.assertEqual(read(board.path("lord/3rdparty.dat"), 64), OTHER + b"\x1a" + bytes(64 - len(OTHER) - 1))
                self.assertIn(signal.SIGXFSZ, kept_ignored)
                self.assertIn(number, caught)
                for other in ignored:
                    self.assertIn(other, kept_ignored, "a signal ignored from the start stays ignored")
                self.assertNotIn(signal.SIGTSTP, caught, "job control keeps its default")

    def test_file_size_limit_is_runtime_error_101(self):
        board = Board(self)
        before = {name: read(board.path(name)) for name in ("TC.Cfg", "tcbank.cfg", "lord/3rdparty.dat")}
        cases = [(["set", "inn-cost=5", "max-bank-money=6"], "Runtime error 101 at SaveModuleConfig.\n", 64),
                 (["set", "max-bank-money=6"], "Runtime error 101 at SaveBankConfig.\n", 8),
                 (["install"], "Runtime error 101 at InstallModule.\n", 16)]
        for arguments, report, limit in cases:
            with self.subTest(arguments=arguments):
                code, out, err = board.run(*arguments, file_size_limit=limit)
                self.assertEqual(code, 101, err)
                self.assertIn(report, err)
                if arguments[0] == "set":
                    self.assertTrue(err.endswith("igmsetup: nothing changed\n"), err)
                for name, data in before.items():
                    self.assertEqual(read(board.path(name)), data, name)
                self.assertEqual(board.names(), board.own_names())
                self.assertEqual(board.names("lord"), ["3rdparty.dat"])

    def test_copies_of_dead_runs_go(self):
        board = Board(self)
        dead = subprocess.Popen(["true"])
        dead.wait()
        left = ["TC.Cfg.new-%d" % dead.pid, "tcbank.cfg.new-%d" % dead.pid, "TC.Cfg.old-%d" % dead.pid]
        kept = ["TC.Cfg.new-%d" % os.getpid(), "TC.Cfg.new-%dx" % dead.pid, "TC.Cfg.save"]
        for name in left + kept:
            write(board.path(name), b"copy\r\n")
        code, out, err = board.run("set", "inn-cost=5", "max-bank-money=6")
        self.assertEqual(code, 0, err)
        self.assertEqual(board.names(), board.own_names(*kept))


class BackupFaultsTest(unittest.TestCase):
    """Faults while a backup is made: the file is the old one or the new one,
    and every backup is whole or not there."""

    def config(self, horse_cost):
        return dos_lines([b"LORD\\", b"MOD\\", b"%d" % horse_cost] + CONFIG[3:])

    def mount_backup_directory(self, board, options):
        os.mkdir(board.path("BACKUP"))
        if os.geteuid() != 0:
            self.skipTest("mounting a small file system needs root")
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", board.path("BACKUP")],
                                 capture_output=True)
        if mounted.returncode != 0:
            self.skipTest("no tmpfs can be mounted here: " + mounted.stderr.decode())
        self.addCleanup(subprocess.run, ["umount", board.path("BACKUP")])

    def test_a_full_or_read_only_backup_directory_stops_the_set(self):
        board = Board(self)
        self.mount_backup_directory(board, "size=4k,mode=0755")
        # The file system's one block taken.
        write(board.path("BACKUP/FILLER"), b"x" * 4096)
        before = {name: read(board.path(name)) for name in ("TC.Cfg", "tcbank.cfg")}
        code, out, err = board.run("set", "horse-cost=5")
        self.assertEqual(code, 101, err)
        self.assertTrue(err.startswith("Runtime error 101 at SaveModuleConfig.\n" + board.path("BACKUP/")), err)
        self.assertTrue(err.endswith("igmsetup: nothing changed\n"), err)
        self.assertEqual({name: read(board.path(name)) for name in before}, before)
        self.assertEqual(board.names("BACKUP"), ["FILLER"])

        os.remove(board.path("BACKUP/FILLER"))
        subprocess.run(["mount", "-o", "remount,ro", board.path("BACKUP")], check=True)
        code, out, err = board.run("set", "horse-cost=5")
        self.assertEqual(code, 150, err)
        self.assertTrue(err.startswith("Runtime error 150 at SaveModuleConfig.\n"), err)
        self.assertEqual({name: read(board.path(name)) for name in before}, before)
        self.assertEqual(board.names("BACKUP"), [])

    def test_sigkill_at_random_points(self):
        board = Board(self)
        versions = {read(board.path("TC.Cfg"))}
        random = __import__("random").Random(34)
        for run in range(60):
            cost = 1000 + run
            versions.add(self.config(cost))
            process = board.start("--backups=3", "set", "horse-cost=%d" % cost)
            time.sleep(random.uniform(0, 0.012))
            process.kill()
            process.communicate()
            self.assertIn(read(board.path("TC.Cfg")), versions, "TC.Cfg half written")
            if os.path.isdir(board.path("BACKUP")):
                for name in board.names("BACKUP"):
                    # A copy under a run's own name may be cut short; a number
                    # is given only to a whole one.
                    if re.fullmatch(r"TC_CFG\.[0-9]+", name):
                        self.assertIn(read(board.path("BACKUP/" + name)), versions, name + " half written")
        # The next run clears away the copies the killed ones left; a lock
        # file stays where its maker was killed, as in any directory.
        code, out, err = board.run("--backups=3", "set", "horse-cost=7")
        self.assertEqual(code, 0, err)
        for lock in (board.path("igmsetup.lck"), board.path("BACKUP/igmsetup.lck")):
            if os.path.exists(lock):
                os.remove(lock)
        self.assertEqual(board.names(), board.own_names())
        self.assertLessEqual(len([n for n in board.names("BACKUP") if n.startswith("TC_CFG.")]), 4)  # 0 to 3


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
