"""The terminal output read through a model terminal (pyte), over a table of
terminal descriptions: after every update of a walk through the program and
of random updates after it, each cell shows what the console holds.

Usage: output_model_test.py PATH_TO_OUTPUT_MODEL_DRIVER"""
import json
import os
import subprocess
import sys
import unittest

import pyte.charsets

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_terminal import XtermScreen  # noqa: E402

DRIVER = None
COLOURS = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
TERMS = ["xterm-256color", "xterm", "linux", "vt100", "vt220", "screen", "screen-256color", "tmux-256color", "rxvt",
         "putty", "ansi", "syncterm", "pc3"]
UPDATES = 60


def colour_name(number):
    if number < 0:
        return "default"
    return ("bright" if number >= 8 else "") + COLOURS[number % 8]


def records(output):
    """(update bytes, expected screen) pairs from the driver's output."""
    at = 0
    while at < len(output):
        header_end = output.index(b"\n", at)
        length = int(output[at:header_end].split()[1])
        update = output[header_end + 1:header_end + 1 + length]
        at = header_end + 1 + length
        line_end = output.index(b"\n", at)
        yield update, json.loads(output[at + 2:line_end])
        at = line_end + 1


class OutputModelTest(unittest.TestCase):
    def check_screen(self, screen, expected, where):
        for row, cells in enumerate(expected["cells"]):
            for col, (glyph, line_drawing, fg, bg, bold, reverse) in enumerate(cells):
                cell = screen.buffer[row][col]
                data = pyte.charsets.VT100_MAP[ord(glyph)] if line_drawing else glyph
                what = f"{where}, row {row + 1}, column {col + 1}"
                # A blank shows only its background.
                if data == " ":
                    self.assertEqual((cell.data, cell.bg, cell.reverse), (" ", colour_name(bg), bool(reverse)), what)
                else:
                    self.assertEqual((cell.data, cell.fg, cell.bg, cell.bold, cell.reverse),
                                     (data, colour_name(fg), colour_name(bg), bool(bold), bool(reverse)), what)
        row, col, visible = expected["cursor"]
        if visible or "can't hide" in where:
            self.assertEqual((screen.cursor.y, screen.cursor.x), (row, col), where + ": the cursor")
        self.assertEqual(not screen.cursor.hidden, bool(visible) or "can't hide" in where, where + ": cursor shown")

    def run_table(self, term, charset, seed):
        env = dict(os.environ, TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        env.pop("NO_COLOR", None)
        output = subprocess.run([DRIVER, term, charset, str(seed), str(UPDATES)], capture_output=True, check=True,
                                env=env).stdout
        can_hide = subprocess.run(["tput", "-T", term, "civis"], capture_output=True).returncode == 0 or \
            term in ("ansi", "syncterm", "pc3")
        screen = XtermScreen(80, 25)
        stream = pyte.ByteStream(screen)
        if charset != "utf-8":
            # Out of UTF-8, where pyte takes no character set of the terminal's.
            stream.select_other_charset("@")
        count = 0
        for n, (update, expected) in enumerate(records(output)):
            stream.feed(update)
            where = f"TERM={term} {charset}, update {n}" + ("" if can_hide else " (can't hide)")
            self.check_screen(screen, expected, where)
            count += 1
        self.assertGreater(count, UPDATES)

    def test_every_description_of_the_table_shows_the_console(self):
        for seed, term in enumerate(TERMS):
            with self.subTest(term=term):
                self.run_table(term, "utf-8", seed)

    def test_line_drawing_where_the_locale_is_not_utf8(self):
        for seed, term in enumerate(["xterm-256color", "linux", "vt220", "screen", "putty"]):
            with self.subTest(term=term):
                self.run_table(term, "ascii", 100 + seed)


if __name__ == "__main__":
    DRIVER = os.path.abspath(sys.argv.pop(1))
    unittest.main()
