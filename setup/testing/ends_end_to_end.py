"""Breaks and end signals end both programs in a pseudo-terminal, also
during a paste, on a terminal that has stopped reading, and at start-up.

Usage: ends_end_to_end.py PATH_TO_IGMSETUP PATH_TO_TEASER"""
import os
import shutil
import signal
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_terminal import Terminal  # noqa: E402

IGMSETUP = TEASER = None
OUTPUTS = ["--terminal=ansi-bbs", "--terminal=terminfo"]
STOP_OUTPUT = b"\x13"  # Ctrl-S where the terminal does flow control


class EndsTest(unittest.TestCase):
    def start(self, program, args=(), before=None):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        shutil.copy(program, directory.name)
        terminal = Terminal()
        self.addCleanup(terminal.close)
        if before:
            before(terminal)
        terminal.start(["./" + os.path.basename(program), *args], directory.name)
        return terminal

    def wait_for_menu(self, terminal):
        terminal.wait_for(lambda: "mortal:" in terminal.text(4, 12, 25))

    def ended_within(self, terminal, seconds):
        """The exit status once ended, failing when it took longer than seconds."""
        start = time.monotonic()
        status = terminal.wait_exit(timeout=seconds + 5)
        took = time.monotonic() - start
        if os.environ.get("ENDS_TIMES"):
            print("ended in %.3f s" % took, file=sys.stderr)
        self.assertLess(took, seconds, "ended too late, with status %s" % status)
        return status

    def stall(self, terminal):
        """The terminal stops taking output, as Scroll Lock or a stalled session does."""
        modes = termios.tcgetattr(terminal.slave)
        modes[0] |= termios.IXON
        termios.tcsetattr(terminal.slave, termios.TCSANOW, modes)
        terminal.send(STOP_OUTPUT)

    def test_two_breaks_during_a_paste_end_the_screen(self):
        for output in OUTPUTS:
            for second in ("Ctrl-C", "SIGTERM"):
                with self.subTest(output=output, second=second):
                    t = self.start(IGMSETUP, [output])
                    self.wait_for_menu(t)
                    t.send(b"z" * 3000 + b"\x03")
                    time.sleep(0.02)  # the second one comes while the first drains
                    if second == "Ctrl-C":
                        t.send(b"\x03")
                    else:
                        t.process.send_signal(signal.SIGTERM)
                    # A break or SIGTERM that comes after the handlers were
                    # put back, at the very end, ends it by its default.
                    self.assertIn(self.ended_within(t, 1.0),
                                  (255, 128 + signal.SIGTERM, -signal.SIGINT, -signal.SIGTERM))

    def test_sigterm_on_a_terminal_that_stopped_reading(self):
        runs = [(IGMSETUP, [output], 128 + signal.SIGTERM) for output in OUTPUTS]
        runs.append((TEASER, [], -signal.SIGTERM))
        for program, args, status in runs:
            with self.subTest(program=os.path.basename(program), args=args):
                t = self.start(program, args)
                if program == IGMSETUP:
                    self.wait_for_menu(t)
                else:
                    t.wait_for(lambda: len(t.output) > 1000)
                self.stall(t)
                if program == IGMSETUP:
                    t.send(b"P" * 20)  # the marker moves: drawing that cannot be written
                    t.wait_for(lambda: t.unread_input() == 0)
                t.process.send_signal(signal.SIGTERM)
                self.assertEqual(self.ended_within(t, 2.0), status)

    def test_sigterm_just_after_start_ends_it(self):
        for program, args in [(IGMSETUP, [output]) for output in OUTPUTS] + [(TEASER, [])]:
            for stalled in (False, True):
                for _ in range(5):
                    with self.subTest(program=os.path.basename(program), args=args, stalled=stalled):
                        t = self.start(program, args, before=self.stall if stalled else None)
                        time.sleep(0.001)
                        t.process.send_signal(signal.SIGTERM)
                        self.assertIn(self.ended_within(t, 2.0), (128 + signal.SIGTERM, -signal.SIGTERM))


if __name__ == "__main__":
    IGMSETUP, TEASER = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main()
