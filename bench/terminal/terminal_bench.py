"""igmsetup and less side by side in the same pseudo-terminal (80 x 25,
xterm-256color, UTF-8): bytes and times, as medians over several runs;
igmsetup's bytes under other terminal descriptions (linux, vt100, screen);
and its ANSI-BBS output (TERM=syncterm, code page 437) for the same keys.

Usage: terminal_bench.py PATH_TO_IGMSETUP [RUNS]"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "setup", "testing"))
from pty_terminal import Terminal  # noqa: E402

TERM = "xterm-256color"
MOVES = 8
IDLE_SECONDS = 5
DOC_LINES = 400


OTHER_TERMS = ["linux", "vt100", "screen"]


def key(capability, term=TERM):
    """The key's bytes from the description; a VT220's where it has none (vt100's Page Down)."""
    found = subprocess.run(["tput", "-T", term, capability], capture_output=True).stdout
    return found or {"kcud1": b"\x1b[B", "knp": b"\x1b[6~"}[capability]


DOWN, PAGE_DOWN = key("kcud1"), key("knp")
# What a BBS terminal sends for the same keys.
BBS_DOWN, BBS_PAGE_DOWN = b"\x1b[B", b"\x1b[U"


def doc_line(n):
    words = "the bank keeps gold for every warrior who trusts the citadel and its fairy shop".split()
    return f"{n:4d} " + " ".join(words[(n * 7 + i) % len(words)] for i in range(3 + n % 11))


def write_doc(directory):
    with open(os.path.join(directory, "TC.Doc"), "wb") as f:
        for n in range(1, DOC_LINES + 1):
            f.write(doc_line(n).encode() + b"\r\n")


def settle(t, quiet):
    """Reads until nothing has come for quiet seconds: the end of an
    update, as the benchmark measures it."""
    while t._read(quiet):
        pass


def first_screen(t, ready):
    """Bytes and seconds until the first complete screen: the last byte
    that arrived before the output went quiet."""
    t.wait_for(ready)
    last = time.monotonic()
    while t._read(0.2):
        last = time.monotonic()
    return len(t.output), last - t.started


def bytes_per_key(t, keys, moved):
    counts = []
    for _ in range(MOVES):
        before, shown = len(t.output), moved()
        t.send(keys)
        t.wait_for(lambda: moved() != shown, timeout=5)
        settle(t, 0.1)
        counts.append(len(t.output) - before)
    return counts


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def marker_row(t):
    return next((row for row in range(4, 10) if t.char(1, row).data.strip()), None)


def top_line(t):
    return t.text(1, 1, 4)


def showing_doc(t):
    return t.text(1, 1, 9) == doc_line(1)[:9]


def main_menu_shown(t):
    return marker_row(t) == 4 and "mortal:" in t.text(4, 12, 25)


def menu_and_browser(t, figures, prefix, down, page_down):
    """Bytes per key for the main menu's marker, then for the browser over
    TC.Doc, with the keys of the terminal being measured."""
    figures[prefix + "bytes per marker move"] += bytes_per_key(t, down, lambda: marker_row(t))
    t.send(b"v")
    settle(t, 0.3)
    t.send(b"1")
    settle(t, 0.3)
    if showing_doc(t):
        figures[prefix + "browser: bytes per Down"] += bytes_per_key(t, down, lambda: top_line(t))
        figures[prefix + "browser: bytes per PageDown"] += bytes_per_key(t, page_down, lambda: top_line(t))


def run_on(program, term, figures, prefix, down, page_down, env=None):
    """The first screen's bytes and the keys' under another terminal type."""
    with tempfile.TemporaryDirectory() as directory:
        shutil.copy(program, directory)
        write_doc(directory)
        t = Terminal(term=term)
        t.env.update(env or {})
        try:
            t.start(["./" + os.path.basename(program)], directory)
            size, _ = first_screen(t, lambda: main_menu_shown(t))
            figures[prefix + "first screen bytes"].append(size)
            menu_and_browser(t, figures, prefix, down, page_down)
        finally:
            t.close()


def run_igmsetup(program, figures):
    with tempfile.TemporaryDirectory() as directory:
        shutil.copy(program, directory)
        write_doc(directory)
        t = Terminal(term=TERM)
        try:
            t.start(["./" + os.path.basename(program)], directory)
            size, seconds = first_screen(t, lambda: main_menu_shown(t))
            figures["first screen bytes"].append(size)
            figures["first screen ms"].append(seconds * 1000)
            ticks = cpu_ticks(t.process.pid)
            time.sleep(IDLE_SECONDS)
            figures[f"cpu ticks while waiting {IDLE_SECONDS} s"].append(cpu_ticks(t.process.pid) - ticks)
            menu_and_browser(t, figures, "", DOWN, PAGE_DOWN)
        finally:
            t.close()


def run_less(figures):
    with tempfile.TemporaryDirectory() as directory:
        write_doc(directory)
        t = Terminal(term=TERM)
        t.env.update({"LESSHISTFILE": "-", "LESS": ""})
        try:
            t.start(["less", "TC.Doc"], directory)
            size, seconds = first_screen(t, lambda: showing_doc(t))
            figures["less: first screen bytes"].append(size)
            figures["less: first screen ms"].append(seconds * 1000)
            figures["less: bytes per Down"] += bytes_per_key(t, DOWN, lambda: top_line(t))
            figures["less: bytes per PageDown"] += bytes_per_key(t, PAGE_DOWN, lambda: top_line(t))
        finally:
            t.close()


def main():
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    figures = {name: [] for name in ["first screen bytes", "first screen ms", f"cpu ticks while waiting {IDLE_SECONDS} s",
                                     "bytes per marker move", "browser: bytes per Down", "browser: bytes per PageDown",
                                     "less: first screen bytes", "less: first screen ms", "less: bytes per Down",
                                     "less: bytes per PageDown", "direct: first screen bytes",
                                     "direct: bytes per marker move", "direct: browser: bytes per Down",
                                     "direct: browser: bytes per PageDown"]}
    for term in OTHER_TERMS:
        for what in ["first screen bytes", "bytes per marker move", "browser: bytes per Down",
                     "browser: bytes per PageDown"]:
            figures[f"{term}: {what}"] = []
    for _ in range(runs):
        run_igmsetup(program, figures)
        run_less(figures)
        run_on(program, "syncterm", figures, "direct: ", BBS_DOWN, BBS_PAGE_DOWN, {"MM_CHARSET": "CP437"})
        for term in OTHER_TERMS:
            run_on(program, term, figures, term + ": ", key("kcud1", term), key("knp", term))
    print(f"igmsetup and less, {TERM}, 80 x 25, medians over {runs} runs ({MOVES} keys each):")
    for name, values in figures.items():
        if values:
            print(f"  {name:40} {statistics.median(values):8.1f}   (min {min(values):.1f}, max {max(values):.1f})")
        else:
            print(f"  {name:40} {'-':>8}   (the V command shows no browser yet)")
    marker, down = figures["bytes per marker move"], figures["browser: bytes per Down"]
    direct = figures["direct: bytes per marker move"]
    if marker and down and direct:
        print(f"  goals: a marker move at most 8 bytes ({statistics.median(marker):.0f},"
              f" {statistics.median(marker) / statistics.median(direct):.2f}x the direct output's),"
              f" the browser's Down at most 100 ({statistics.median(down):.0f})")


if __name__ == "__main__":
    main()
