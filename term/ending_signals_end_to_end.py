"""Every ending signal, sent to igmsetup at its main menu and to the teaser
playing in the terminal, each in a pseudo-terminal: the program ends (igmsetup
with exit code 128 + the signal, 255 for Ctrl-C's, the teaser by the signal itself) and the
terminal's modes are as they were, its screen left.

Usage: ending_signals_end_to_end.py TERM_ENDING_SIGNALS IGMSETUP TEASER"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "setup", "testing"))
from pty_terminal import Terminal  # noqa: E402

LISTER = IGMSETUP = TEASER = None


def ending_signals():
    return [int(line) for line in subprocess.run([LISTER], capture_output=True, check=True).stdout.split()]


class EndingSignalsTest(unittest.TestCase):
    def start(self, argv, cwd):
        t = Terminal()
        for name in ["DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"]:
            t.env.pop(name, None)
        self.addCleanup(t.close)
        before = t.stty()
        t.start(argv, cwd)
        return t, before

    def test_igmsetup_ends_in_order_on_each(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        shutil.copy(IGMSETUP, directory.name)
        for number in ending_signals():
            with self.subTest(signal=number):
                t, before = self.start(["./" + os.path.basename(IGMSETUP)], directory.name)
                t.wait_for(lambda: "mortal:" in t.text(4, 12, 25))
                t.process.send_signal(number)
                # Ctrl-C's signal is Ctrl-Break, which ends with 255.
                self.assertEqual(t.wait_exit(), 255 if number == signal.SIGINT else 128 + number)
                self.assertEqual(t.stty(), before)
                self.assertIn(b"\x1b[?1049l", t.output)

    def test_the_teaser_ends_by_each_after_giving_the_terminal_back(self):
        for number in ending_signals():
            with self.subTest(signal=number):
                t, before = self.start([TEASER], "/")
                t.wait_for(lambda: b"\x1b[?1049h" in t.output and len(t.output) > 2000)
                t.process.send_signal(number)
                self.assertEqual(t.wait_exit(), -number)
                self.assertEqual(t.stty(), before)
                self.assertTrue(t.output.endswith(b"\x1b[0m\x1b[?25h\x1b[?1049l"), bytes(t.output[-40:]))


if __name__ == "__main__":
    LISTER, IGMSETUP, TEASER = (os.path.abspath(path) for path in sys.argv[1:4])
    del sys.argv[1:4]
    unittest.main()
