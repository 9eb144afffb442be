"""igmsetup's --help, --version and usage errors, run with a pseudo-terminal
as the controlling terminal: they write to their output streams only and
leave the terminal exactly as they found it.

Usage: command_line_end_to_end.py PATH_TO_IGMSETUP VERSION"""
import fcntl
import os
import select
import subprocess
import sys
import tempfile
import termios
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_terminal import Terminal  # noqa: E402

PROGRAM = None
VERSION = None


class Run:
    """The program with the pseudo-terminal as its controlling terminal and
    standard input, its output streams captured apart."""

    def __init__(self, test, arguments):
        self.terminal = Terminal()
        test.addCleanup(self.terminal.close)
        self.settings_before = self.terminal.stty()
        directory = tempfile.TemporaryDirectory()
        test.addCleanup(directory.cleanup)

        def take_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.process = subprocess.Popen([PROGRAM] + arguments, stdin=self.terminal.slave, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, cwd=directory.name, env=self.terminal.env, start_new_session=True,
                                        preexec_fn=take_terminal)

    def finish(self):
        out, err = self.process.communicate(timeout=30)
        return self.process.returncode, out, err

    def terminal_output(self):
        """What reached the terminal; all that was written before the exit is there by now."""
        ready, _, _ = select.select([self.terminal.master], [], [], 0)
        return os.read(self.terminal.master, 65536) if ready else b""


class CommandLineTest(unittest.TestCase):
    def test_help_version_and_usage_errors_leave_the_terminal_alone(self):
        usage = b"Usage: igmsetup [OPTION]...\n"
        version = ("igmsetup (Tamberlyncitadel) %s\n" % VERSION).encode()
        for arguments, code, out_start, err in [
            (["--help"], 0, usage, b""),
            (["-h"], 0, usage, b""),
            (["--version"], 0, version, b""),
            (["-V"], 0, version, b""),
            (["--bogus"], 64, b"", b"igmsetup: unknown option '--bogus'; try 'igmsetup --help'\n"),
            (["extra"], 64, b"", b"igmsetup: unknown command 'extra'; try 'igmsetup --help'\n"),
        ]:
            with self.subTest(arguments=arguments):
                run = Run(self, arguments)
                returncode, out, error = run.finish()
                self.assertEqual(returncode, code)
                self.assertTrue(out.startswith(out_start), out)
                if out_start == version:
                    self.assertEqual(out, version)
                self.assertEqual(error, err)
                self.assertNotIn(b"\x1b", out)
                self.assertEqual(run.terminal_output(), b"")
                self.assertEqual(run.terminal.stty(), run.settings_before)

    def test_without_arguments_the_same_run_takes_the_terminal(self):
        # The other half of the check above: the screen does reach this terminal.
        run = Run(self, [])
        seen = bytearray()
        while b"mortal:" not in seen:
            ready, _, _ = select.select([run.terminal.master], [], [], 10)
            self.assertTrue(ready, "the screen never came")
            seen += os.read(run.terminal.master, 65536)
        self.assertIn(b"\x1b", bytes(seen))
        run.process.kill()
        run.finish()


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    VERSION = sys.argv.pop(1)
    unittest.main()
