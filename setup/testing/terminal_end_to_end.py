"""igmsetup in a real pseudo-terminal of 80 x 25: what the user sees, the
keys, the ends of the program and the terminal given back.

Usage: terminal_end_to_end.py PATH_TO_IGMSETUP"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_terminal import Terminal, colour_of  # noqa: E402

PROGRAM = None
MARKER = "\u221a"


def key(term, capability):
    """The bytes the terminal sends for a key, from its terminfo entry."""
    return subprocess.run(["tput", "-T", term, capability], capture_output=True, check=True).stdout


def shrink_to_the_request(terminal):
    """The terminal made 70 x 20, and the request to enlarge it shown."""
    terminal.screen.resize(20, 70)
    terminal.resize(70, 20)
    terminal.wait_for(lambda: "as soon as it fits" in shown(terminal))


def shown(terminal):
    """The screen as one text, its rows joined by spaces."""
    return " ".join(line.rstrip() for line in terminal.screen.display)


class Run:
    """The program started from a scratch copy, so that it writes nothing into the tree."""

    def __init__(self, term="xterm-256color", lang="C.UTF-8", lines=25, env=None, args=(), files=None,
                 file_size_limit=None, alt_screen=True, controlling=True, stdout=None):
        self.directory = tempfile.TemporaryDirectory()
        shutil.copy(PROGRAM, self.directory.name)
        for name, content in (files or {}).items():
            with open(os.path.join(self.directory.name, name), "wb") as f:
                f.write(content)
        self.terminal = Terminal(term=term, lang=lang, lines=lines, alt_screen=alt_screen)
        self.terminal.env.update(env or {})
        self.term = term
        self.settings_before = self.terminal.stty()
        self.terminal.start(["./" + os.path.basename(PROGRAM), *args], self.directory.name, file_size_limit,
                            controlling, stdout)

    def wait_for_menu(self):
        self.terminal.wait_for(lambda: "mortal:" in self.terminal.text(4, 12, 25) and self.marker_row() == 4)

    def marker_row(self):
        for row in range(4, 10):
            if self.terminal.char(1, row).data not in (" ", ""):
                return row
        return None

    def close(self):
        self.terminal.close()
        self.directory.cleanup()


class ShellRun:
    """An interactive bash with job control in the terminal, in a scratch
    directory with the program in it."""

    PROMPT = b"$ "

    def __init__(self, test, term):
        self.directory = tempfile.TemporaryDirectory()
        test.addCleanup(self.directory.cleanup)
        shutil.copy(PROGRAM, self.directory.name)
        self.terminal = Terminal(term=term)
        test.addCleanup(self.terminal.close)
        self.terminal.env.update({"PS1": "$ ", "HISTFILE": "/dev/null", "INPUTRC": "/dev/null"})
        self.terminal.start(["bash", "--norc", "--noprofile", "-i"], self.directory.name)
        self.wait_for_output(self.PROMPT)

    def wait_for_output(self, text, count=1):
        self.terminal.wait_for(lambda: self.terminal.output.count(text) >= count)

    def type(self, line):
        self.terminal.send(line.encode() + b"\r")

    def run(self, command):
        """The lines a command writes."""
        start = len(self.terminal.output)
        # The mark as written differs from the mark as typed, which the shell echoes.
        self.type(command + "; echo END$((6*7))")
        self.wait_for_output(b"END42\r\n", self.terminal.output.count(b"END42\r\n") + 1)
        output = bytes(self.terminal.output[start:])
        end = output.index(b"END42\r\n")
        # After the last echo of the line (the terminal may echo it before the shell does).
        written = output[output.rindex(b"END$((6*7))", 0, end) + len(b"END$((6*7))"):end]
        written = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|\r(?!\n)", b"", written)
        return written.split(b"\r\n")[1:-1]

    def child(self):
        """The process the shell runs now."""
        shell = str(self.terminal.process.pid)
        for pid in os.listdir("/proc"):
            try:
                with open(f"/proc/{pid}/stat") as stat:
                    if pid.isdigit() and stat.read().rsplit(")", 1)[1].split()[1] == shell:
                        return int(pid)
            except OSError:
                pass
        raise AssertionError("the shell runs nothing")


class TerminalEndToEndTest(unittest.TestCase):
    def run_program(self, **kwargs):
        run = Run(**kwargs)
        self.addCleanup(run.close)
        return run

    def check_menu(self, run, marker):
        t = run.terminal
        self.assertEqual(t.text(4, 4, 59), "(C)onfiguration of Tamberlyncitadel's Miscellaneous Options")
        self.assertEqual(t.text(64, 4, 12), "<= DO FIRST!")
        self.assertEqual(t.text(4, 9, 13), "(Q)uit to Dos")
        self.assertEqual(t.text(4, 12, 25), "Make your choice, mortal:")
        self.assertEqual(t.char(1, 4).data, marker)
        for col, row, colour in [(1, 4, "brightgreen"), (4, 4, "green"), (5, 4, "magenta"), (6, 4, "green"),
                                 (64, 4, "magenta"), (4, 12, "green")]:
            with self.subTest(col=col, row=row):
                self.assertEqual(colour_of(t.char(col, row)), colour)
                self.assertEqual(t.char(col, row).bg, "black")

    def quit_with_closing_line(self, run):
        t = run.terminal
        t.send(b"q")
        t.wait_for(lambda: t.text(28, 25, 26) == "Press <ENTER> to continue.")
        self.assertEqual(run.terminal.process.poll(), None, "the closing screen waits for Enter")
        t.send(b"\r")
        self.assertEqual(t.wait_exit(), 0)
        self.assertEqual(t.text(24, 2, 33), "Thank you for using this product.")
        self.assertEqual(colour_of(t.char(24, 2)), "brightgreen")
        # Written again after the alternate screen, on the terminal's own
        # background, which may be light: no black band.
        if run.term.startswith("xterm"):
            for col in [1, 23, 24, 56]:
                self.assertEqual(t.char(col, 2).bg, "default", col)
        self.assertEqual(t.stty(), run.settings_before)

    def test_menu_marker_and_quit(self):
        for term, lang, marker in [("xterm-256color", "C.UTF-8", MARKER), ("linux", "C.UTF-8", MARKER),
                                   ("xterm-256color", "C", "v")]:
            with self.subTest(term=term, lang=lang):
                run = self.run_program(term=term, lang=lang)
                run.wait_for_menu()
                self.check_menu(run, marker)
                run.terminal.send(key(term, "kcud1"))
                run.terminal.wait_for(lambda: run.marker_row() == 5)
                run.terminal.send(key(term, "kcuu1") * 2)
                run.terminal.wait_for(lambda: run.marker_row() == 9)
                self.quit_with_closing_line(run)

    def test_ctrl_c_is_ctrl_break(self):
        for term in ["xterm-256color", "linux"]:
            with self.subTest(term=term):
                run = self.run_program(term=term)
                run.wait_for_menu()
                run.terminal.send(b"\x03")
                self.assertEqual(run.terminal.wait_exit(), 255)
                # Written at the cursor, which waits at column 2 of the marker's row.
                self.assertEqual(run.terminal.text(2, 4, 2), "^C")
                self.assertEqual(run.terminal.text(4, 4, 15), "(C)onfiguration")
                self.assertEqual(run.terminal.stty(), run.settings_before)

    def test_without_a_controlling_terminal_as_under_su_c(self):
        # Standard input and output on the terminal: the screen works there.
        run = self.run_program(controlling=False)
        run.wait_for_menu()
        self.quit_with_closing_line(run)
        # Standard output elsewhere: the refusal says why and what to do.
        with tempfile.TemporaryFile() as elsewhere:
            run = self.run_program(controlling=False, stdout=elsewhere)
            self.assertEqual(run.terminal.wait_exit(), 1)
            self.assertIn(b"igmsetup: has no controlling terminal, as under su -c: use su - USER, su --pty or "
                          b"sudo -u USER", bytes(run.terminal.output))
            # check, run the same way, tells the same.
            check = subprocess.run([os.path.join(run.directory.name, os.path.basename(PROGRAM)), "check"],
                                   stdin=run.terminal.slave, capture_output=True, start_new_session=True,
                                   env=run.terminal.env)
            self.assertIn(b"refused: has no controlling terminal, as under su -c", check.stdout)

    def test_sigterm_ends_in_order(self):
        run = self.run_program()
        run.wait_for_menu()
        run.terminal.process.terminate()
        self.assertEqual(run.terminal.wait_exit(), 128 + 15)
        self.assertEqual(run.terminal.stty(), run.settings_before)

    def test_crash_signal_gives_the_terminal_back(self):
        run = self.run_program()
        run.wait_for_menu()
        run.terminal.process.send_signal(signal.SIGSEGV)
        self.assertEqual(run.terminal.wait_exit(), -signal.SIGSEGV)
        self.assertEqual(run.terminal.stty(), run.settings_before)

    def test_small_terminal_asks_to_be_enlarged(self):
        run = self.run_program(lines=23)
        t = run.terminal
        # The request is three rows drawn in one update.
        t.wait_for(lambda: "goes on as soon as it fits" in shown(t))
        self.assertIn("80 x 24 characters", shown(t))
        self.assertIn("this one has 80 x 23.", shown(t))
        self.assertIn("status line takes a row", shown(t))
        # The program goes on once the terminal fits.
        t.screen.resize(25, 80)
        t.resize(80, 25)
        run.wait_for_menu()
        self.assertEqual(t.text(4, 12, 25), "Make your choice, mortal:")
        self.assertNotIn("80 x 25", shown(t))

    def test_keys_typed_at_the_request_do_nothing(self):
        # I (install) and B, typed blind at the request, are dropped once the
        # screen fits: the list stays as it was, and the menu answers the
        # next key. Also when the terminal shrinks while a menu waits.
        listing = b"OTHER.EXE\r\nOther module\r\n"
        for term in ["xterm-256color", "syncterm"]:
            for shrunk_later in [False, True]:
                with self.subTest(term=term, shrunk_later=shrunk_later):
                    run = self.run_program(term=term, lines=25 if shrunk_later else 20,
                                           files={"3RDPARTY.DAT": listing, "TC.EXE": b""})
                    t = run.terminal
                    if shrunk_later:
                        run.wait_for_menu()
                    shrink_to_the_request(t)
                    t.send(b"i")
                    t.send(b"b\x1b[B")
                    t.wait_for(lambda: t.unread_input() == 5)
                    t.screen.resize(25, 80)
                    t.resize(80, 25)
                    run.wait_for_menu()
                    t.send(b"p")
                    t.wait_for(lambda: run.marker_row() == 5)
                    self.assertEqual(t.text(4, 12, 25), "Make your choice, mortal:")
                    self.assertNotIn("Select:", shown(t))
                    with open(os.path.join(run.directory.name, "3RDPARTY.DAT"), "rb") as f:
                        self.assertEqual(f.read(), listing)
                    self.assertNotIn("Lognow.txt", os.listdir(run.directory.name))

    def test_ctrl_c_at_the_request_prints_the_rows_cut_to_the_width(self):
        for term in ["xterm-256color", "syncterm"]:
            with self.subTest(term=term):
                run = self.run_program(term=term, lines=20)
                t = run.terminal
                shrink_to_the_request(t)
                t.send(b"\x03")
                self.assertEqual(t.wait_exit(), 255)
                rows = [line.rstrip() for line in t.screen.display]
                # Each row on a line of its own, cut at column 70: "<= DO FIRST!" loses its end.
                menu = next(row for row in rows if "(C)onfiguration" in row)
                self.assertTrue(menu.endswith("Options <= DO F"), menu)
                self.assertNotIn("FIRST!", shown(t))
                self.assertEqual(rows.index(menu), 3)
                self.assertEqual(t.stty(), run.settings_before)

    def test_small_and_wide_terminals_alike_on_both_outputs(self):
        for term in ["xterm-256color", "syncterm"]:
            with self.subTest(term=term):
                run = self.run_program(term=term, lines=20)
                t = run.terminal
                t.screen.resize(20, 70)
                t.resize(70, 20)
                t.wait_for(lambda: "this one has 70 x 20." in shown(t) and "as soon as it fits" in shown(t))
                # A resize after which the terminal has moved its text about
                # (a reflow): the request is drawn whole again.
                t.screen.reset()
                t.screen.resize(22, 75)
                t.resize(75, 22)
                t.wait_for(lambda: "this one has 75 x 22." in shown(t) and "as soon as it fits" in shown(t))
                # Wide but short: the request's lines are long ...
                t.screen.resize(20, 100)
                t.resize(100, 20)
                t.wait_for(lambda: "this one has 100 x 20." in shown(t))
                # ... and nothing of them stays once the screen fits.
                t.screen.resize(25, 100)
                t.resize(100, 25)
                run.wait_for_menu()
                self.assertNotIn("fits", shown(t))
                self.assert_nothing_beyond_the_screen(t)

    def assert_nothing_beyond_the_screen(self, t):
        for row in range(t.screen.lines):
            for col in range(80 if row < 25 else 0, t.screen.columns):
                cell = t.screen.buffer[row][col]
                self.assertEqual((cell.data, cell.bg), (" ", "default"), (row + 1, col + 1))

    def test_nothing_drawn_beyond_the_screen_in_a_larger_terminal(self):
        # The browser's grey status bar, a full screen of text and its scroll.
        for term in ["xterm-256color", "syncterm"]:
            with self.subTest(term=term):
                run = self.run_program(term=term, lines=30, files={"TC.Doc": DOC})
                t = run.terminal
                t.screen.resize(30, 100)
                t.resize(100, 30)
                t.wait_for(lambda: "mortal:" in t.text(4, 12, 25))
                TerminalOutputsTest.open_browser(self, run)
                t.wait_for(lambda: (t.char(1, 1).bg, t.char(80, 25).bg) == ("white", "red"))
                t.send(b"\x1b[B")
                t.wait_for(lambda: top_doc_line(t) == 2 and t.text(1, 24, 12) == "doc line 025")
                self.assert_nothing_beyond_the_screen(t)
                t.send(b"\x03")
                self.assertEqual(t.wait_exit(), 255)
                self.assert_nothing_beyond_the_screen(t)

    def test_padding_never_reaches_the_screen(self):
        # vt100's strings carry padding ($<5>); the text left after the end
        # holds none of it, whether the last screen stays or is reprinted.
        for lines, end in [(25, "quit"), (23, "terminate")]:
            with self.subTest(lines=lines):
                run = self.run_program(term="vt100", lines=lines)
                t = run.terminal
                if end == "quit":
                    run.wait_for_menu()
                    t.send(b"q")
                    t.wait_for(lambda: t.text(28, 25, 26) == "Press <ENTER> to continue.")
                    t.send(b"\r")
                    self.assertEqual(t.wait_exit(), 0)
                else:
                    t.wait_for(lambda: "goes on as soon as it fits" in shown(t))
                    t.process.terminate()
                    self.assertEqual(t.wait_exit(), 128 + 15)
                self.assertNotIn(b"$<", t.output)


DOC_LINES = 100
DOC = b"".join(b"doc line %03d\r\n" % n for n in range(1, DOC_LINES + 1))


def top_doc_line(t):
    """The number of the document's line on row 1, or None outside the browser."""
    text = t.text(1, 1, 12)
    return int(text[9:]) if text.startswith("doc line ") else None


def colour_parameters(output):
    """The SGR parameters that set a colour, anywhere in the output."""
    found = []
    for params in re.findall(rb"\x1b\[([0-9;]*)m", output):
        found += [p for p in params.split(b";") if p and (30 <= int(p) <= 49 or 90 <= int(p) <= 107)]
    return found


def process_state(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


class TerminalOutputsTest(unittest.TestCase):
    """The output chosen for the terminal, and the terminal given back."""

    run_program = TerminalEndToEndTest.run_program

    def test_bbs_and_unknown_terminals_take_the_direct_output(self):
        for term, env, cp437 in [("syncterm", {"MM_CHARSET": "CP437"}, True), ("pc3", {}, True),
                                 ("no-such-terminal", {}, False), ("ansi", {}, False)]:
            with self.subTest(term=term):
                run = self.run_program(term=term, env=env)
                t = run.terminal
                t.wait_for(lambda: "mortal:" in t.text(4, 12, 25) and run.marker_row() == 4)
                self.assertEqual(t.text(4, 4, 59), "(C)onfiguration of Tamberlyncitadel's Miscellaneous Options")
                self.assertEqual(t.text(4, 9, 13), "(Q)uit to Dos")
                if cp437:
                    self.assertIn(b"\xfb", t.output)  # the marker, byte 251
                else:
                    self.assertEqual(t.char(1, 4).data, MARKER)
                # The direct output's own start (blink as blink, not iCE
                # colours' bright backgrounds; wrapping off), nothing of the
                # terminal library (no alternate screen, no keypad mode), and
                # no control byte as content.
                self.assertTrue(t.output.startswith(b"\x1b[?33l\x1b[?7l"), bytes(t.output[:20]))
                self.assertNotIn(b"\x1b[?1049h", t.output)
                self.assertNotIn(b"\x1b[?1h", t.output)
                self.assertIsNone(re.search(rb"[\x00-\x07\x0b\x0c\x0e-\x1a\x1c-\x1f\x7f]", bytes(t.output)))
                t.send(b"\x1b[B")
                t.wait_for(lambda: run.marker_row() == 5)
                t.send(b"q")
                t.wait_for(lambda: t.text(28, 25, 26) == "Press <ENTER> to continue.")
                if cp437:
                    self.assertIn(b"\xda\xc4", t.output)  # the closing screen's box
                t.send(b"\r")
                self.assertEqual(t.wait_exit(), 0)
                self.assertEqual(t.text(24, 2, 33), "Thank you for using this product.")
                self.assertEqual((t.screen.cursor.y, t.screen.cursor.x), (2, 0))
                self.assertEqual(t.stty(), run.settings_before)
                # No line feed that a move along the row then relies on: a
                # bridge that makes each LF a CR LF would shift it.
                self.assertIsNone(re.search(rb"\n(\x08|\x1b\[[0-9]*C)", bytes(t.output)))

    def open_browser(self, run):
        t = run.terminal
        run.wait_for_menu()
        t.send(b"v")
        t.wait_for(lambda: "(1) View The Tamberlyncitadel Documentation File" in t.text(4, 4, 60))
        t.send(b"1")
        t.wait_for(lambda: top_doc_line(t) == 1)

    def test_browser_pages_with_the_bbs_terminals_keys(self):
        run = self.run_program(term="syncterm", env={"MM_CHARSET": "CP437"}, files={"TC.Doc": DOC})
        t = run.terminal
        self.open_browser(run)
        last_top = DOC_LINES - 23
        for keys, top in [(b"\x1b[U", 25), (b"\x1b[B", 26), (b"\x1b[V", 2), (b"\x1b[K", last_top),
                          (b"\x1b[A", last_top - 1), (b"\x1b[H", 1)]:
            with self.subTest(keys=keys):
                t.send(keys)
                t.wait_for(lambda: top_doc_line(t) == top)
        t.send(b"\x1b")
        t.wait_for(lambda: "(1) View The Tamberlyncitadel Documentation File" in t.text(4, 4, 60))

    def test_ctrl_c_in_the_browser_leaves_it_visible(self):
        for term in ["xterm-256color", "syncterm"]:
            with self.subTest(term=term):
                run = self.run_program(term=term, files={"TC.Doc": DOC})
                t = run.terminal
                self.open_browser(run)
                t.send(b"\x03")
                self.assertEqual(t.wait_exit(), 255)
                self.assertIn("^C", shown(t))
                # The prompt follows the "^C", on the row below it.
                row = next(y for y, line in enumerate(t.screen.display) if "^C" in line)
                self.assertEqual((t.screen.cursor.y, t.screen.cursor.x), (row + 1, 0))
                self.assertEqual(t.stty(), run.settings_before)

    def test_doc_menu_is_drawn_whole_over_the_main_menu(self):
        # TERM=ansi claims a wrap at the last column that an xterm does not
        # make: through its description, rows written to the end put the
        # text after them one place off. Install's report fills the rows first.
        for term in ["ansi", "xterm-256color", "vt100"]:
            with self.subTest(term=term):
                run = self.run_program(term=term)
                t = run.terminal
                run.wait_for_menu()
                t.send(b"i")
                t.wait_for(lambda: "Press <ENTER> to continue." in shown(t))
                t.send(b"\r")
                t.wait_for(lambda: "Make your choice, mortal:" in t.text(4, 12, 25))
                t.send(b"v")
                t.wait_for(lambda: "(Q)uit to Main Menu" in t.text(4, 7, 20))
                self.assertEqual(t.text(1, 4, 56).rstrip(), MARKER + "  (1) View The Tamberlyncitadel Documentation File")
                self.assertEqual(t.text(1, 5, 80).rstrip(),
                                 "   (2) View What's New In This Version of Tamberlyncitadel")
                self.assertEqual(t.text(1, 6, 80).rstrip(), "   (3) View The Tamberlyncitadel History")
                self.assertEqual(t.text(1, 8, 80).strip(), "")
                self.assertEqual(t.text(1, 9, 80).rstrip(), "   Make your choice, mortal:")
                self.assertNotIn("Configuration", shown(t))

    def test_the_end_clears_the_old_screen_below_the_prompt(self):
        # Terminals without a screen of their own for programs still show the
        # last screen: below the "^C" nothing of it stays for the prompt and
        # later output to mix with.
        for term in ["linux", "vt100", "vt220", "syncterm"]:
            with self.subTest(term=term):
                run = self.run_program(term=term)
                t = run.terminal
                run.wait_for_menu()
                t.send(b"\x03")
                self.assertEqual(t.wait_exit(), 255)
                self.assertEqual(t.text(2, 4, 2), "^C")
                self.assertEqual(t.text(4, 4, 15), "(C)onfiguration")
                self.assertEqual((t.screen.cursor.y, t.screen.cursor.x), (4, 0))
                self.assertEqual([line.strip() for line in t.screen.display[4:]], [""] * 21)
                self.assertEqual(t.stty(), run.settings_before)

    def test_closing_line_ends_on_row_2_under_gnu_screen(self):
        # GNU screen (STY set) leaves the alternate screen off by default,
        # and may have it on: the closing line ends on row 2 either way.
        for alt_screen in [False, True]:
            with self.subTest(alt_screen=alt_screen):
                run = self.run_program(term="screen", env={"STY": "1234.pts-0.host"}, alt_screen=alt_screen)
                t = run.terminal
                run.wait_for_menu()
                t.send(b"q")
                t.wait_for(lambda: t.text(28, 25, 26) == "Press <ENTER> to continue.")
                t.send(b"\r")
                self.assertEqual(t.wait_exit(), 0)
                self.assertEqual(t.text(24, 2, 33), "Thank you for using this product.")
                self.assertEqual((t.screen.cursor.y, t.screen.cursor.x), (2, 0))
                self.assertEqual(shown(t).strip(), "Thank you for using this product.")
                self.assertEqual(t.stty(), run.settings_before)
                # Its scrollback gets the closing line once, when it scrolls away later.
                self.assertNotIn("Thank you", " ".join(t.screen.scrollback))

    def test_browsing_under_gnu_screen_leaves_its_scrollback_alone(self):
        # The browser's Down draws the rows, not a scroll, which GNU screen
        # would copy into its scrollback a line a step; also where its TERM
        # is one whose erase paints colours (screen's "term xterm-256color").
        for term in ["screen", "screen-256color", "xterm-256color"]:
            with self.subTest(term=term):
                run = self.run_program(term=term, env={"STY": "1234.pts-0.host"}, alt_screen=False,
                                       files={"TC.Doc": DOC})
                t = run.terminal
                self.open_browser(run)
                kept = len(t.screen.scrollback)
                for top in range(2, 8):
                    t.send(key(term, "kcud1"))
                    t.wait_for(lambda: top_doc_line(t) == top)
                t.send(key(term, "knp"))
                t.wait_for(lambda: top_doc_line(t) == 31)
                self.assertEqual(len(t.screen.scrollback), kept)
                self.assertNotIn("doc line", " ".join(t.screen.scrollback))

    def test_the_last_screen_reprinted_in_a_narrow_terminal_fits_it(self):
        run = self.run_program()
        t = run.terminal
        run.wait_for_menu()
        t.send(b"q")
        t.wait_for(lambda: t.text(28, 25, 26) == "Press <ENTER> to continue.")
        t.screen.resize(25, 40)
        t.resize(40, 25)
        t.wait_for(lambda: "as soon as it fits" in shown(t))
        t.process.terminate()
        self.assertEqual(t.wait_exit(), 128 + 15)
        rows = [line.rstrip() for line in t.screen.display]
        # The shared margin dropped, long rows cut at the width.
        self.assertIn("Registration brings the full dungeon, th", rows)
        self.assertNotIn("the weekly regatta and our thanks.", rows)
        self.assertEqual(t.stty(), run.settings_before)

    def test_every_screen_works_at_80_x_24(self):
        # One row short (a default terminal window, a BBS terminal's status
        # line): every screen, with nothing the user needs hidden. A blank
        # row is left out, so that row 25's prompt shows on row 24; the
        # browser shows 23 lines and its status bar on row 24.
        listing = b"OTHER.EXE\r\nOther module\r\n"
        for term in ["xterm-256color", "syncterm"]:
            with self.subTest(term=term):
                run = self.run_program(term=term, lines=24, files={"TC.Doc": DOC, "3RDPARTY.DAT": listing,
                                                                   "TC.EXE": b""})
                t = run.terminal
                run.wait_for_menu()
                self.check_menu_rows(t)
                # The options screen, its prompt from row 25, an edit and the question on row 25.
                t.send(b"c")
                t.wait_for(lambda: "Press <ENTER> to continue." in shown(t))
                t.send(b"\r")
                t.wait_for(lambda: t.text(1, 24, 21) == " Select: (0 To Quit):")
                self.assertEqual(t.text(1, 1, 80).strip(), "Tamberlyncitadel Version 1.25 - Configuration")
                self.assertEqual(t.text(1, 23, 32), " (Z) Max. Random Events / Day  :")
                t.send(b"c")
                t.send(b"\b" * 12 + b"4321\r")
                t.wait_for(lambda: "(C) Cost to Purchase a Horse  : 4,321" in shown(t))
                t.send(b"z")
                t.wait_for(lambda: "How many Random Events will you allow per day?" in t.text(1, 24, 80))
                t.send(b"7\r")
                t.wait_for(lambda: t.text(1, 24, 21) == " Select: (0 To Quit):" and "Day  : 7" in t.text(1, 23, 80))
                t.send(b"0")
                run.wait_for_menu()
                # The bank screen, and an edit there.
                t.send(b"b")
                t.wait_for(lambda: "Select: (0 To Quit):" in shown(t))
                self.assertIn("(A) Max. Money contained in Bank", t.text(1, 4, 80))
                t.send(b"a" + b"\b" * 12 + b"555\r")
                t.wait_for(lambda: t.text(50, 4, 4) == "555 ")
                t.send(b"0")
                run.wait_for_menu()
                # Install and uninstall, each with its report and prompt.
                for command, report, marker in [(b"i", "successfully installed", 5), (b"u", "removed", 6)]:
                    t.send(command)
                    t.wait_for(lambda: "Press <ENTER> to continue." in shown(t), timeout=20)
                    self.assertIn(report, shown(t))
                    t.send(b"\r")
                    t.wait_for(lambda: "mortal:" in t.text(4, 12, 25) and run.marker_row() == marker)
                # The documentation menu and the browser.
                t.send(b"v")
                t.wait_for(lambda: "(Q)uit to Main Menu" in shown(t))
                t.send(b"1")
                t.wait_for(lambda: top_doc_line(t) == 1)
                self.assert_browser_page(t, 1)
                for keys, top in [(b"\x1b[B", 2), (b"\x1b[6~", 25), (b"\x1b[F", DOC_LINES - 22), (b"\x1b[A", DOC_LINES - 23),
                                  (b"\x1b[H", 1)]:
                    t.send(keys)
                    t.wait_for(lambda: top_doc_line(t) == top)
                    self.assert_browser_page(t, top)
                t.send(b"\x1b")
                t.wait_for(lambda: "(Q)uit to Main Menu" in shown(t))
                t.send(b"q")
                t.wait_for(lambda: "mortal:" in t.text(4, 12, 25) and run.marker_row() is not None)
                # The closing screen's prompt from row 25, and the end.
                t.send(b"q")
                t.wait_for(lambda: t.text(28, 24, 26) == "Press <ENTER> to continue.")
                self.assertIn("Registration brings the full dungeon", t.text(1, 23, 80))
                t.send(b"\r")
                self.assertEqual(t.wait_exit(), 0)
                self.assertEqual(t.text(24, 2, 33), "Thank you for using this product.")
                self.assertEqual((t.screen.cursor.y, t.screen.cursor.x), (2, 0))
                self.assertEqual(t.stty(), run.settings_before)
                with open(os.path.join(run.directory.name, "3RDPARTY.DAT"), "rb") as f:
                    self.assertEqual(f.read(), listing)

    def check_menu_rows(self, t):
        self.assertEqual(t.text(4, 4, 15), "(C)onfiguration")
        self.assertEqual(t.text(4, 9, 13), "(Q)uit to Dos")
        self.assertEqual(t.text(4, 12, 25), "Make your choice, mortal:")

    def assert_browser_page(self, t, top):
        """23 of the document's lines from top, and the status bar on row 24 with the number."""
        for row in range(1, 24):
            line = top + row - 1
            self.assertEqual(t.text(1, row, 12), "doc line %03d" % line if line <= DOC_LINES else " " * 12)
        self.assertEqual(t.text(1, 24, 14), "Up/Down Arrows")
        self.assertEqual(t.text(69, 24, 10), "Line #%4d" % top)
        self.assertEqual(t.char(1, 24).bg, "red")

    def test_a_terminal_that_cannot_place_the_cursor_is_refused(self):
        run = self.run_program(term="dumb")
        t = run.terminal
        self.assertEqual(t.wait_exit(), 1)
        text = t.output.decode()
        self.assertEqual(text.count("\n"), 1, text)
        self.assertIn("igmsetup: this terminal cannot place the cursor (TERM=dumb)", text)
        self.assertEqual(t.stty(), run.settings_before)

    def test_no_color_sends_no_colour(self):
        for term in ["xterm-256color", "syncterm"]:
            with self.subTest(term=term):
                run = self.run_program(term=term, env={"NO_COLOR": "1"})
                run.wait_for_menu()
                # The marker is bright green: bold without colours.
                self.assertTrue(run.terminal.char(1, 4).bold)
                run.terminal.send(b"q")
                run.terminal.wait_for(lambda: run.terminal.text(28, 25, 26) == "Press <ENTER> to continue.")
                run.terminal.send(b"\r")
                self.assertEqual(run.terminal.wait_exit(), 0)
                self.assertEqual(colour_parameters(run.terminal.output), [])
        run = self.run_program(env={"NO_COLOR": ""})
        run.wait_for_menu()
        self.assertNotEqual(colour_parameters(run.terminal.output), [])

    def test_vt_keys_work_under_a_terminal_type_that_lacks_them(self):
        # TERM=linux inside an xterm: End and Down as the xterm sends them.
        run = self.run_program(term="linux")
        t = run.terminal
        run.wait_for_menu()
        t.send(b"\x1b[F\x1bOF\x1b[H")
        t.send(b"\x1bOB")
        t.wait_for(lambda: run.marker_row() == 5)
        self.assertEqual(t.unread_input(), 0)
        self.assertIsNone(t.process.poll())

    def test_cursor_stands_at_the_consoles_cursor_where_it_cannot_hide(self):
        run = self.run_program(term="vt100")
        t = run.terminal
        run.wait_for_menu()
        # The menu waits with the cursor at column 2 of the marker's row.
        t.wait_for(lambda: (t.screen.cursor.y, t.screen.cursor.x) == (3, 1))
        t.send(key("vt100", "kcud1"))
        t.wait_for(lambda: run.marker_row() == 5 and (t.screen.cursor.y, t.screen.cursor.x) == (4, 1))
        # After every screen: the bank's field at column 50, then its prompt, then the menu.
        t.send(b"b")
        t.wait_for(lambda: "Select:" in shown(t) and (t.screen.cursor.y, t.screen.cursor.x) == (10, 21))
        t.send(b"a")
        t.wait_for(lambda: (t.screen.cursor.y, t.screen.cursor.x) == (3, 49))
        t.send(b"123\r")
        t.wait_for(lambda: t.text(50, 4, 3) == "123" and (t.screen.cursor.y, t.screen.cursor.x) == (10, 21))
        t.send(b"0")
        t.wait_for(lambda: run.marker_row() == 4 and (t.screen.cursor.y, t.screen.cursor.x) == (3, 1))

    def test_signals_whose_default_ends_the_program_end_it_in_order(self):
        for number in [signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGXCPU, signal.SIGVTALRM,
                       signal.SIGPROF]:
            for term in ["xterm-256color", "syncterm"]:
                with self.subTest(signal=number.name, term=term):
                    run = self.run_program(term=term)
                    run.wait_for_menu()
                    run.terminal.process.send_signal(number)
                    self.assertEqual(run.terminal.wait_exit(), 128 + number)
                    self.assertEqual(run.terminal.stty(), run.settings_before)

    def test_a_write_past_the_file_size_limit_is_a_disk_write_error(self):
        # The list's new copy outgrows the limit: the write fails, the
        # program ends in order, and the list is as it was.
        listing = b"".join(b"OTHER%02d.EXE\r\nOther module %02d\r\n" % (n, n) for n in range(20))
        for term in ["xterm-256color", "syncterm"]:
            with self.subTest(term=term):
                run = self.run_program(term=term, files={"3RDPARTY.DAT": listing, "TC.EXE": b""},
                                       file_size_limit=len(listing) // 2)
                t = run.terminal
                run.wait_for_menu()
                t.send(b"i")
                self.assertEqual(t.wait_exit(), 101)
                self.assertIn("Runtime error 101", shown(t))
                self.assertEqual(t.stty(), run.settings_before)
                directory = run.directory.name
                # No temporary copy left; tcbank.cfg is made at start.
                self.assertEqual(set(os.listdir(directory)) - {"tcbank.cfg"},
                                 {"3RDPARTY.DAT", "TC.EXE", os.path.basename(PROGRAM)})
                with open(os.path.join(directory, "3RDPARTY.DAT"), "rb") as f:
                    self.assertEqual(f.read(), listing)

    def expect_no_effect(self, run, *keys):
        """The keys, each in a write of its own, change nothing: the program
        is still in its menu and answers the next key."""
        t = run.terminal
        run.wait_for_menu()
        for each in keys:
            t.send(each)
        t.send(b"p")
        t.wait_for(lambda: run.marker_row() == 5)
        self.assertEqual(t.unread_input(), 0)
        self.assertNotEqual(process_state(t.process.pid), "T")
        self.assertIsNone(t.process.poll())
        self.assertEqual(t.text(4, 12, 25), "Make your choice, mortal:")

    def test_stop_key_does_nothing_where_no_shell_can_continue(self):
        # The program leads a session of its own, as in a door's terminal or a
        # tmux pane: a stop would hang it for good.
        for term in ["xterm-256color", "syncterm"]:
            with self.subTest(term=term):
                run = self.run_program(term=term)
                self.expect_no_effect(run, b"\x1a")
                self.assertNotIn(b"\x1b[?1049l", run.terminal.output)

    def test_sigstop_and_continue_take_the_terminal_again(self):
        # Stopped without a word (SIGSTOP), the shell's modes are put back meanwhile.
        for term in ["xterm-256color", "syncterm"]:
            with self.subTest(term=term):
                run = self.run_program(term=term)
                t = run.terminal
                run.wait_for_menu()
                ours = t.stty()
                t.process.send_signal(signal.SIGSTOP)
                t.wait_for(lambda: process_state(t.process.pid) == "T")
                subprocess.run(["stty", run.settings_before], stdin=t.slave, check=True)
                t.screen.reset()
                t.process.send_signal(signal.SIGCONT)
                t.wait_for(lambda: t.stty() == ours and "mortal:" in t.text(4, 12, 25))
                run.wait_for_menu()
                t.send(b"q")
                t.wait_for(lambda: t.text(28, 25, 26) == "Press <ENTER> to continue.")
                t.send(b"\r")
                self.assertEqual(t.wait_exit(), 0)
                self.assertEqual(t.stty(), run.settings_before)

    def quit_under_the_shell(self, shell):
        """Q and Enter end the program, and the shell sees its exit status 0."""
        t = shell.terminal
        t.send(b"q")
        t.wait_for(lambda: t.text(28, 25, 26) == "Press <ENTER> to continue.")
        t.send(b"\r")
        t.wait_for(lambda: "Thank you for using this product." in shown(t))
        self.assertEqual(shell.run("echo EXIT=$?"), [b"EXIT=0"])

    def test_stop_key_under_a_job_control_shell_stops_until_fg(self):
        for term in ["xterm-256color", "syncterm"]:
            with self.subTest(term=term):
                shell = ShellRun(self, term)
                t = shell.terminal
                modes = shell.run("stty -g")
                shell.type("./" + os.path.basename(PROGRAM))
                t.wait_for(lambda: "mortal:" in t.text(4, 12, 25))
                ours = t.stty()
                program = shell.child()
                t.send(b"\x1a")
                shell.wait_for_output(b"Stopped")
                t.wait_for(lambda: process_state(program) == "T")
                t.screen.reset()
                shell.type("fg")
                t.wait_for(lambda: t.stty() == ours and "mortal:" in t.text(4, 12, 25)
                           and "(Q)uit to Dos" in t.text(4, 9, 13))
                self.quit_under_the_shell(shell)
                self.assertEqual(shell.run("stty -g"), modes, "the shell's modes not given back")

    def test_in_the_background_it_waits_stopped_until_fg(self):
        # Started with &: stopped before it draws or sets anything; fg starts it.
        for term in ["xterm-256color", "syncterm"]:
            with self.subTest(term=term):
                shell = ShellRun(self, term)
                t = shell.terminal
                shell.type("./" + os.path.basename(PROGRAM) + " &")

                def stopped():
                    try:
                        return process_state(shell.child()) == "T"
                    except (AssertionError, OSError):
                        return False
                t.wait_for(stopped)
                self.assertNotIn("mortal:", shown(t))
                shell.type("fg")
                t.wait_for(lambda: "mortal:" in t.text(4, 12, 25) and "(Q)uit to Dos" in t.text(4, 9, 13))
                self.quit_under_the_shell(shell)

    def test_in_a_background_no_shell_minds_it_ends(self):
        # Under timeout in a script it ends on timeout's signal; orphaned it
        # says so; neither draws anything (a script's background job reads
        # /dev/null unless told otherwise).
        name = "./" + os.path.basename(PROGRAM)
        orphan = "import os, sys; os.setpgid(0, 0); os.execv(sys.argv[1], sys.argv[1:])"
        cases = [("timeout 1 " + name + "; echo END=$?", b"END=124"),
                 (f"(python3 -c '{orphan}' {name} </dev/tty &); sleep 30",
                  b"igmsetup: is in the background of its terminal, where no shell can bring it to the foreground")]
        for term in ["xterm-256color", "syncterm"]:
            for script, expected in cases:
                with self.subTest(term=term, script=script):
                    directory = tempfile.TemporaryDirectory()
                    self.addCleanup(directory.cleanup)
                    shutil.copy(PROGRAM, directory.name)
                    t = Terminal(term=term)
                    self.addCleanup(t.close)
                    t.start(["sh", "-c", script], directory.name)
                    t.wait_for(lambda: expected in t.output)
                    self.assertNotIn("mortal:", shown(t))

    def test_alt_keys_are_no_commands(self):
        # Alt+I as Escape and "i" at once: not (I)nstall, which would write
        # 3RDPARTY.DAT; Alt+Q not (Q)uit. Alt+P and Alt+H move nothing either,
        # and Ctrl-Down, which TERM=linux does not know, is not a typed B.
        for term in ["xterm-256color", "linux", "syncterm"]:
            with self.subTest(term=term):
                run = self.run_program(term=term)
                self.expect_no_effect(run, b"\x1bi", b"\x1bQ", b"\x1bp\x1bH", b"\x1b[1;5B")
                self.assertEqual(sorted(os.listdir(run.directory.name)),
                                 sorted([os.path.basename(PROGRAM), "tcbank.cfg"]))

    def arrow_split(self, run, gap):
        """Down, its bytes gap seconds apart; True where it moved the marker,
        False where it came as Escape, "[" and B, which opens the bank screen."""
        t = run.terminal
        run.wait_for_menu()
        for byte in [b"\x1b", b"[", b"B"]:
            t.send(byte)
            time.sleep(gap)  # the bytes' own timing, as a slow line gives it
        t.wait_for(lambda: run.marker_row() == 5 or "Select:" in shown(t))
        return run.marker_row() == 5

    def test_escape_delay_from_escdelay_or_the_default(self):
        # The default, 150 ms (25 ms on a local display): bytes 0.4 s apart
        # are keys of their own. Anything but a whole number from 0 to 10000
        # leaves it.
        local_cases = [("", False), ("abc", False), ("-1", False), ("5ms", False), ("4294967296", False),
                       (" 5", False), ("10001", False), ("2000", True), ("10000", True)]
        for term in ["xterm-256color", "syncterm"]:
            for value, whole in local_cases:
                if term == "syncterm" and value not in ("abc", "2000", "10001"):
                    continue
                with self.subTest(term=term, escdelay=value):
                    run = self.run_program(term=term, env={"ESCDELAY": value})
                    # The direct output is far away: its default is 150 ms.
                    self.assertEqual(self.arrow_split(run, 0.4), whole)

    def test_an_arrow_split_by_a_slow_link_stays_one_key(self):
        # Bytes 80 ms apart are one key wherever the terminal is not known to
        # be local: over telnet or a board's door (nothing set), SSH (also
        # with its forwarded display), on both outputs.
        ssh = {"SSH_CONNECTION": "10.0.0.2 50000 10.0.0.1 22"}
        for term, env in [("xterm-256color", {}), ("xterm-256color", ssh),
                          ("xterm-256color", {**ssh, "DISPLAY": "localhost:10.0"}),
                          ("xterm-256color", {"DISPLAY": "otherhost:0"}), ("syncterm", {}), ("syncterm", ssh)]:
            with self.subTest(term=term, env=env):
                run = self.run_program(term=term, env=env)
                self.assertTrue(self.arrow_split(run, 0.08))
        # In a window on the local display it is Escape and two typed keys,
        # as the 25 ms default there says.
        for term, env in [("xterm-256color", {"DISPLAY": ":0"}), ("xterm-256color", {"WAYLAND_DISPLAY": "wayland-0"}),
                          ("syncterm", {"DISPLAY": ":0"})]:
            with self.subTest(term=term, env=env):
                run = self.run_program(term=term, env=env)
                self.assertFalse(self.arrow_split(run, 0.08))

    def test_backspace_as_del_erases_under_a_bbs_terminal_type(self):
        # pc3 in a terminal emulator, whose Backspace sends DEL (stty erase ^?).
        run = self.run_program(term="pc3", files={"tcbank.cfg": b"1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"})
        t = run.terminal
        run.wait_for_menu()
        t.send(b"b")
        t.wait_for(lambda: "Select:" in shown(t))
        t.send(b"a")
        t.wait_for(lambda: (t.screen.cursor.y, t.screen.cursor.x) == (3, 53))
        t.send(b"\x7f" * 4 + b"123\r")
        t.wait_for(lambda: t.text(50, 4, 4) == "123 ")
        t.send(b"0")
        run.wait_for_menu()
        with open(os.path.join(run.directory.name, "tcbank.cfg"), "rb") as f:
            self.assertEqual(f.read().split(b"\r\n")[0], b"123")

    def test_cursor_option_shows_the_cursor_again_after_the_request(self):
        # The request hides the cursor; once the screen fits --cursor shows it on the marker.
        for term in ["xterm-256color", "syncterm"]:
            with self.subTest(term=term):
                run = self.run_program(term=term, args=["--cursor"], lines=20)
                t = run.terminal
                shrink_to_the_request(t)
                self.assertTrue(t.screen.cursor.hidden)
                t.screen.resize(25, 80)
                t.resize(80, 25)
                run.wait_for_menu()
                t.wait_for(lambda: (t.screen.cursor.y, t.screen.cursor.x) == (3, 0) and not t.screen.cursor.hidden)

    def test_cursor_option_keeps_the_cursor_on_the_selection(self):
        for term in ["xterm-256color", "syncterm"]:
            with self.subTest(term=term):
                run = self.run_program(term=term, args=["--cursor"])
                t = run.terminal
                run.wait_for_menu()
                # On the marker, shown.
                t.wait_for(lambda: (t.screen.cursor.y, t.screen.cursor.x) == (3, 0) and not t.screen.cursor.hidden)
                t.send(b"p")
                t.wait_for(lambda: (t.screen.cursor.y, t.screen.cursor.x) == (4, 0) and run.marker_row() == 5)
                # In the field, behind what it holds.
                t.send(b"b")
                t.wait_for(lambda: "Select:" in shown(t))
                t.send(b"a12")
                t.wait_for(lambda: (t.screen.cursor.y, t.screen.cursor.x) == (3, 51))
                self.assertFalse(t.screen.cursor.hidden)
        # Without it the cursor stays hidden.
        for term in ["xterm-256color", "syncterm"]:
            with self.subTest(term=term, option=False):
                run = self.run_program(term=term)
                run.wait_for_menu()
                run.terminal.wait_for(lambda: run.terminal.screen.cursor.hidden)


# The tests in parts that run side by side, each a test of its own; a test
# whose name has none of the words is in "outputs", so that none is left out.
PARTS = {"keys": ["keys", "escape", "arrow", "backspace", "cursor_option"],
         "jobs": ["stop", "background", "signal", "sigterm", "crash", "file_size", "ctrl_c"],
         "sizes": ["small", "request", "larger", "narrow", "80_x_24", "wide"]}


def part_of(name):
    return next((part for part, words in PARTS.items() if any(word in name for word in words)), "outputs")


def tests_of(part):
    names = []
    for case in (TerminalEndToEndTest, TerminalOutputsTest):
        names += [f"{case.__name__}.{name}" for name in unittest.TestLoader().getTestCaseNames(case)
                  if part_of(name) == part]
    return names


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 1 and sys.argv[1] in [*PARTS, "outputs"]:
        unittest.main(defaultTest=tests_of(sys.argv.pop(1)))
    else:
        unittest.main()
