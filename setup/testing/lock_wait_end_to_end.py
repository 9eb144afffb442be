"""A command that finds the directory's lock held by another igmsetup says
so on standard error after a second, and gives up after --wait with exit
status 75 and the files as they were; when the lock comes free in time it
goes on.

Usage: lock_wait_end_to_end.py PATH_TO_IGMSETUP"""
import fcntl
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = None
CONFIG = b"LORD\\\r\nMOD\\\r\n" + b"0\r\n" * 20


class LockWaitTest(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.dir = os.path.realpath(directory.name)
        self.lock = os.path.join(self.dir, "igmsetup.lck")
        with open(os.path.join(self.dir, "TC.Cfg"), "wb") as config:
            config.write(CONFIG)
        # A command works in its program's directory, beside TC.Cfg.
        shutil.copy(PROGRAM, self.dir)
        # Another run's hold: the lock file it made, locked.
        self.holder = os.open(self.lock, os.O_RDWR | os.O_CREAT, 0o644)
        self.addCleanup(os.close, self.holder)
        fcntl.flock(self.holder, fcntl.LOCK_EX)

    def start(self, *arguments):
        process = subprocess.Popen([os.path.join(self.dir, os.path.basename(PROGRAM))] + list(arguments), cwd=self.dir,
                                   stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(process.kill)
        return process

    def config(self):
        with open(os.path.join(self.dir, "TC.Cfg"), "rb") as config:
            return config.read()

    def test_gives_up_after_the_limit(self):
        started = time.monotonic()
        process = self.start("--wait=2", "set", "horse-cost=7")
        note = process.stderr.readline()
        self.assertIsNone(process.poll(), "the note came only at the end")
        self.assertEqual(note, b"waiting for another igmsetup: %s\n" % self.lock.encode())
        out, err = process.communicate(timeout=60)
        self.assertGreaterEqual(time.monotonic() - started, 2)
        self.assertEqual(process.returncode, 75)
        self.assertEqual(err, b"igmsetup: gave up waiting for another igmsetup after 2 seconds: %s\n"
                         b"igmsetup: nothing changed\n" % self.lock.encode())
        self.assertEqual(out, b"")
        self.assertEqual(self.config(), CONFIG)
        self.assertTrue(os.path.exists(self.lock), "another run's lock file removed")

    def test_goes_on_when_the_lock_comes_free(self):
        process = self.start("set", "horse-cost=7")
        self.assertEqual(process.stderr.readline(), b"waiting for another igmsetup: %s\n" % self.lock.encode())
        # Released as a finished holder releases it: the name goes first.
        os.unlink(self.lock)
        fcntl.flock(self.holder, fcntl.LOCK_UN)
        out, err = process.communicate(timeout=60)
        self.assertEqual((process.returncode, out, err), (0, b"horse-cost=7\n", b""))
        self.assertIn(b"\r\n7\r\n", self.config())
        self.assertFalse(os.path.exists(self.lock), "its own lock file left")


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:])
