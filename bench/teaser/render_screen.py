#!/usr/bin/env python3
"""Renders what a program wrote to a terminal as a PNG picture.

    render_screen.py COLS ROWS OUTPUT.png < bytes

The bytes (a recording of the program's output, or `tmux capture-pane -e -p`)
go through pyte, a terminal emulator; each cell is then painted 10 x 20
pixels. Block elements and sextants are drawn as rectangles, as terminals
draw them themselves, so that the picture does not depend on a font having
them; every other character comes from DejaVu Sans Mono.
"""
import sys

import pyte
from PIL import Image, ImageDraw, ImageFont

CELL_W, CELL_H = 10, 20
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
NAMED = {
    "black": (0, 0, 0), "red": (170, 0, 0), "green": (0, 170, 0), "brown": (170, 85, 0),
    "blue": (0, 0, 170), "magenta": (170, 0, 170), "cyan": (0, 170, 170), "white": (170, 170, 170),
    "brightblack": (85, 85, 85), "brightred": (255, 85, 85), "brightgreen": (85, 255, 85),
    "brightbrown": (255, 255, 85), "brightblue": (85, 85, 255), "brightmagenta": (255, 85, 255),
    "brightcyan": (85, 255, 255), "brightwhite": (255, 255, 255),
}


def colour(name, default):
    if name == "default":
        return default
    if name in NAMED:
        return NAMED[name]
    return tuple(int(name[i:i + 2], 16) for i in (0, 2, 4))


def block_rects(ch):
    """Rectangles (in eighths of the cell: x0, y0, x1, y1) lit by a block
    element or sextant, or None when the character is neither."""
    o = ord(ch)
    if o == 0x2588:
        return [(0, 0, 8, 8)]
    if 0x2581 <= o <= 0x2587:  # lower n eighths
        return [(0, 8 - (o - 0x2580), 8, 8)]
    if o == 0x2580:
        return [(0, 0, 8, 4)]
    if 0x2589 <= o <= 0x258F:  # left n eighths
        return [(0, 0, 8 - (o - 0x2588), 8)]
    if o == 0x2590:
        return [(4, 0, 8, 8)]
    if o == 0x2594:
        return [(0, 0, 8, 1)]
    if o == 0x2595:
        return [(7, 0, 8, 8)]
    quads = {0x2596: "3", 0x2597: "4", 0x2598: "1", 0x2599: "134", 0x259A: "14",
             0x259B: "123", 0x259C: "124", 0x259D: "2", 0x259E: "23", 0x259F: "234"}
    if o in quads:
        at = {"1": (0, 0, 4, 4), "2": (4, 0, 8, 4), "3": (0, 4, 4, 8), "4": (4, 4, 8, 8)}
        return [at[q] for q in quads[o]]
    if 0x1FB00 <= o <= 0x1FB3B:  # sextants: every pattern but empty, left, right, full
        n = o - 0x1FB00 + 1
        for skip in (21, 42):
            if n >= skip:
                n += 1
        rects = []
        for bit in range(6):
            if n >> bit & 1:
                x, y = bit % 2, bit // 2
                rects.append((4 * x, (8 * y) / 3, 4 * x + 4, (8 * (y + 1)) / 3))
        return rects
    return None


def main():
    cols, rows, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    screen = pyte.Screen(cols, rows)
    stream = pyte.ByteStream(screen)
    stream.feed(sys.stdin.buffer.read())
    image = Image.new("RGB", (cols * CELL_W, rows * CELL_H), (0, 0, 0))
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(FONT, 16)
    for y in range(rows):
        for x in range(cols):
            cell = screen.buffer[y][x]
            fg = colour(cell.fg, (170, 170, 170))
            bg = colour(cell.bg, (0, 0, 0))
            if cell.reverse:
                fg, bg = bg, fg
            x0, y0 = x * CELL_W, y * CELL_H
            draw.rectangle((x0, y0, x0 + CELL_W - 1, y0 + CELL_H - 1), fill=bg)
            rects = block_rects(cell.data) if cell.data else None
            if rects is not None:
                for a, b, c, d in rects:
                    draw.rectangle((x0 + a * CELL_W / 8, y0 + b * CELL_H / 8,
                                    x0 + c * CELL_W / 8 - 1, y0 + d * CELL_H / 8 - 1), fill=fg)
            elif cell.data and cell.data != " ":
                draw.text((x0, y0), cell.data, font=font, fill=fg)
    image.save(out)


if __name__ == "__main__":
    main()
