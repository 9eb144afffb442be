#!/usr/bin/env python3
"""Takes a screenshot of the teaser playing in an 80 x 25 terminal.

    screenshot.py TEASER SECONDS OUTPUT.png [COLS ROWS]

Runs TEASER in a pseudo-terminal without a display, takes what it writes for
SECONDS (about 1.9 shows "Coming soon" whole), and renders the terminal's
picture through render_screen.py.
"""
import os
import pty
import select
import subprocess
import sys
import time
import fcntl
import struct
import termios


def main():
    program, seconds, out = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    cols, rows = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) > 5 else (80, 25)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "COLORTERM")}
    env.update(TERM="xterm-256color", LANG="C.UTF-8")
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
    child = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=slave, env=env, start_new_session=True)
    os.close(slave)
    output = b""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        ready, _, _ = select.select([master], [], [], 0.01)
        if ready:
            output += os.read(master, 65536)
    os.write(master, b"q")
    child.wait(timeout=20)
    # The picture as it stood: everything before the terminal was given back.
    shown = output.split(b"\x1b[?1049l")[0]
    render = os.path.join(os.path.dirname(os.path.abspath(__file__)), "render_screen.py")
    subprocess.run([sys.executable, render, str(cols), str(rows), out], input=shown, check=True)


if __name__ == "__main__":
    main()
