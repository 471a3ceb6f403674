#!/usr/bin/python3
"""Draw the game's application icon at every size the desktop asks for.

A pair of beamed eighth notes in the game's gold on its dark purple, inside a
rounded square, with three equaliser bars behind them on the larger sizes. No
text. Each size is drawn from plain shapes at 8x its size (at least 1024 px)
and scaled down, so the edges come out smooth and the small sizes stay sharp.
Run with Debian's Python (python3-pil):

    /usr/bin/python3 tools/assets/make_icons.py [output_dir]

It writes 16x16.png ... 256x256.png to packaging/icons/ (not data/: the icons
belong to the desktop, not to the game's data folder).
"""

import os
import sys

from PIL import Image, ImageDraw

from make_question_pictures import ellipse_pts  # the note heads of the question pictures

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT_DIR = os.path.join(ROOT, "packaging", "icons")

SIZES = (16, 32, 48, 64, 128, 256)
BACKGROUND = (15, 13, 30, 255)     # #0F0D1E, the menu's dark purple
RIM = (51, 41, 107, 255)           # the buttons' purple
BARS = (41, 33, 84, 255)           # a quieter purple for the equaliser
GOLD = (255, 215, 0, 255)          # #FFD700, the game's accent


def draw(size):
    k = max(8, -(-1024 // size))           # drawing scale: at least 1024 px across
    s = size * k
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)

    def box(x0, y0, x1, y1):
        return [x0 * s, y0 * s, x1 * s, y1 * s]

    # The tile: a rounded square with a thin rim, so the icon reads on dark panels too.
    margin = 0.03 if size >= 32 else 0.0
    radius = 0.2 * s
    d.rounded_rectangle(box(margin, margin, 1 - margin, 1 - margin), radius, fill=RIM)
    rim = 0.025 if size >= 48 else 0.0
    d.rounded_rectangle(box(margin + rim, margin + rim, 1 - margin - rim, 1 - margin - rim),
                        radius - rim * s, fill=BACKGROUND)

    # An equaliser behind the notes; too fine to read below 48 px, so left out there.
    if size >= 48:
        for x, top in ((0.17, 0.52), (0.29, 0.40), (0.71, 0.46), (0.83, 0.58)):
            d.rounded_rectangle(box(x - 0.045, top, x + 0.045, 0.84), 0.02 * s, fill=BARS)

    # Two eighth notes under one beam, the heads tilted as engravers draw them.
    heads = ((0.37, 0.71), (0.67, 0.63))
    a, b = 0.115, 0.082
    stem = 0.05
    stem_tops = (0.27, 0.19)
    beam = 0.11
    for (cx, cy), top in zip(heads, stem_tops):
        d.polygon(ellipse_pts(cx * s, cy * s, a * s, b * s, 22, n=160), fill=GOLD)
        right = cx + a * 0.93
        d.rectangle(box(right - stem, top, right, cy), fill=GOLD)
    (lx, _), (rx, _) = heads
    l_right, r_right = lx + a * 0.93, rx + a * 0.93
    d.polygon([(p[0] * s, p[1] * s) for p in (
        (l_right - stem, stem_tops[0]), (r_right, stem_tops[1]),
        (r_right, stem_tops[1] + beam), (l_right - stem, stem_tops[0] + beam))], fill=GOLD)

    return img.resize((size, size), Image.LANCZOS)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else OUT_DIR
    os.makedirs(out_dir, exist_ok=True)
    for size in SIZES:
        path = os.path.join(out_dir, f"{size}x{size}.png")
        draw(size).save(path, optimize=True)
        print(f"{path}: {size}x{size}")


if __name__ == "__main__":
    main()
