"""A program in a pseudo-terminal, its output read through pyte.

Shared by the end-to-end test and the benchmark."""
import copy
import fcntl
import os
import resource
import select
import struct
import subprocess
import termios
import time

import pyte
from pyte import modes as mo
from pyte.graphics import FG_AIXTERM, BG_AIXTERM


class XtermScreen(pyte.Screen):
    """pyte with five things of xterm it lacks: the alternate screen
    (private mode 1049), bright colours kept apart from dark ones, the
    cursor held on the last column after it is written (until the next
    character wraps it, or a move or erase drops the wrap), where pyte puts
    it one beyond, CSI r resetting the scrolling region, and erases (and
    the row a scroll brings in) painting every cell in the colours in force.

    Without the alternate screen it is GNU screen with its default
    "altscreen off", which ignores 1049, and keeps a scrollback as GNU
    screen does: the rows that scroll off the top, and the whole screen when
    it is cleared (ED 2, or ED 0 from the top-left corner)."""

    def __init__(self, columns, lines, alt_screen=True):
        super().__init__(columns, lines)
        self.saved = None
        self.wrap_pending = False
        self.alt_screen = alt_screen
        self.scrollback = []

    def index(self):
        top, bottom = self.margins or pyte.screens.Margins(0, self.lines - 1)
        if not self.alt_screen and top == 0 and self.cursor.y == bottom:
            self.scrollback.append(self.display[0])
        self.wrap_pending = False
        scrolls = self.cursor.y == bottom
        super().index()
        if scrolls:
            # The new row in the colours in force, as an erase paints it.
            line = self.buffer[bottom]
            for x in range(self.columns):
                line[x] = self.cursor.attrs._replace(data=" ")

    def erase_in_display(self, how=0, *args, **kwargs):
        if not self.alt_screen and (how == 2 or (how == 0 and (self.cursor.x, self.cursor.y) == (0, 0))):
            self.scrollback += self.display
        self.wrap_pending = False
        self.touch_every_cell()
        super().erase_in_display(how, *args, **kwargs)

    def erase_in_line(self, how=0, *args, **kwargs):
        self.wrap_pending = False
        self.touch_every_cell()
        super().erase_in_line(how, *args, **kwargs)

    def touch_every_cell(self):
        """pyte erases only the cells it has stored, and paints the rest with
        the colours in force only once written: an erase paints them all."""
        for y in range(self.lines):
            line = self.buffer[y]
            for x in range(self.columns):
                line[x] = line[x]

    def draw(self, data):
        for char in data:
            if self.wrap_pending and mo.DECAWM in self.mode:
                self.carriage_return()
                self.linefeed()
            self.wrap_pending = False
            super().draw(char)
            if self.cursor.x >= self.columns:
                self.cursor.x = self.columns - 1
                self.wrap_pending = True

    def reset(self):
        super().reset()
        self.wrap_pending = False

    def set_margins(self, top=None, bottom=None):
        # CSI r (which pyte reads as a top of 0) is the whole screen again, as in xterm.
        if not top and not bottom:
            top = bottom = None
        self.wrap_pending = False
        super().set_margins(top, bottom)

    def set_mode(self, *modes, **kwargs):
        if kwargs.get("private") and 1049 in modes and self.alt_screen:
            self.saved = (copy.deepcopy(self.buffer), copy.copy(self.cursor))
            self.erase_in_display(2)
            modes = tuple(m for m in modes if m != 1049)
        super().set_mode(*modes, **kwargs)

    def reset_mode(self, *modes, **kwargs):
        if kwargs.get("private") and 1049 in modes:
            if self.saved:
                self.buffer, self.cursor = self.saved
                self.saved = None
                self.dirty.update(range(self.lines))
            modes = tuple(m for m in modes if m != 1049)
        super().reset_mode(*modes, **kwargs)

    def select_graphic_rendition(self, *attrs, **kwargs):
        attrs = list(attrs) or [0]
        while attrs:
            attr = attrs.pop(0)
            if attr in (38, 48):
                super().select_graphic_rendition(attr, *attrs)
                return
            if attr in FG_AIXTERM:
                self.cursor.attrs = self.cursor.attrs._replace(fg="bright" + FG_AIXTERM[attr])
            elif attr in BG_AIXTERM:
                self.cursor.attrs = self.cursor.attrs._replace(bg="bright" + BG_AIXTERM[attr])
            else:
                super().select_graphic_rendition(attr)


def _dropping_the_wrap(name):
    def method(self, *args, **kwargs):
        self.wrap_pending = False
        return getattr(pyte.Screen, name)(self, *args, **kwargs)
    return method


for _name in ["cursor_position", "cursor_up", "cursor_up1", "cursor_down", "cursor_down1", "cursor_back",
              "cursor_forward", "cursor_to_column", "cursor_to_line", "carriage_return", "linefeed",
              "reverse_index", "backspace", "tab", "insert_characters",
              "delete_characters", "insert_lines", "delete_lines", "restore_cursor"]:
    setattr(XtermScreen, _name, _dropping_the_wrap(_name))


def colour_of(char):
    """The foreground as a PC user names it: bold on 8 colours is bright."""
    if char.bold and char.fg != "default" and not char.fg.startswith("bright"):
        return "bright" + char.fg
    return char.fg


class Terminal:
    def __init__(self, term="xterm-256color", columns=80, lines=25, lang="C.UTF-8", alt_screen=True):
        self.master, self.slave = os.openpty()
        self.process = None
        self.resize(columns, lines)
        self.screen = XtermScreen(columns, lines, alt_screen)
        self.stream = pyte.ByteStream(self.screen)
        self.output = bytearray()
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": term, "LANG": lang, "LC_ALL": lang,
                    "HOME": os.environ.get("HOME", "/tmp")}

    def resize(self, columns, lines):
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", lines, columns, 0, 0))
        if self.process:
            self.process.send_signal(28)  # SIGWINCH, as the terminal would send it

    def stty(self):
        return subprocess.run(["stty", "-g"], stdin=self.slave, capture_output=True, text=True, check=True).stdout.strip()

    def start(self, argv, cwd, file_size_limit=None, controlling=True, stdout=None):
        """controlling=False: a session of its own without a controlling
        terminal, as su -c starts its command; stdout: another file for it."""
        def take_terminal():
            if controlling:
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

        self.started = time.monotonic()
        self.process = subprocess.Popen(argv, cwd=cwd, stdin=self.slave, stdout=stdout or self.slave, stderr=self.slave,
                                        env=self.env, start_new_session=True, preexec_fn=take_terminal)

    def _read(self, timeout):
        """Reads what has come within timeout seconds; returns its length.
        Not a wait of its own: callers wait for a condition."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return 0
        data = os.read(self.master, 65536)
        self.output += data
        self.stream.feed(data)
        return len(data)

    def wait_for(self, condition, timeout=10.0):
        deadline = time.monotonic() + timeout
        while not condition():
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("timed out; the screen shows:\n" + "\n".join(self.screen.display))
            self._read(min(left, 0.05))

    def send(self, data):
        os.write(self.master, data)

    def unread_input(self):
        """Bytes sent that the program has not read yet."""
        return struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0"))[0]

    def wait_exit(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                self.process.kill()
                raise AssertionError("the program did not end; the screen shows:\n" + "\n".join(self.screen.display))
            self._read(0.05)
        # The program has ended: everything it wrote is in the pty already.
        while self._read(0):
            pass
        return self.process.returncode

    def text(self, col, row, length):
        line = self.screen.buffer[row - 1]
        return "".join(line[c].data for c in range(col - 1, col - 1 + length))

    def char(self, col, row):
        return self.screen.buffer[row - 1][col - 1]

    def close(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)
        os.close(self.slave)
