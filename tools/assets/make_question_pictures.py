#!/usr/bin/python3
"""Draw the sixteen question pictures into data/Images/QImages/.

Everything is drawn with plain shapes at 4x size and scaled down, so the
edges come out smooth. No letters or labels are drawn: the pictures must not
give the answer away. Run with Debian's Python (python3-pil):

    /usr/bin/python3 tools/assets/make_question_pictures.py [output_dir]
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT_DIR = os.path.join(ROOT, "data", "Images", "QImages")

W, H = 480, 360          # final size
K = 4                    # drawing scale
INK = (20, 24, 33)
WHITE = (255, 255, 255)
HIGHLIGHT = (255, 140, 26)       # orange key
HIGHLIGHT_EDGE = (196, 92, 0)
KEY_EDGE = (70, 76, 90)
CASE = (38, 44, 58)
FELT = (178, 34, 52)
DIGIT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"


# ---------------------------------------------------------------- helpers

def new_canvas():
    img = Image.new("RGB", (W * K, H * K), WHITE)
    d = ImageDraw.Draw(img)
    d.canvas = img            # hollow note heads paste through a mask onto the image
    return img, d


def save(img, name, out_dir):
    small = img.resize((W, H), Image.LANCZOS)
    small.save(os.path.join(out_dir, name), optimize=True)


def cubic(p0, p1, p2, p3, n=60):
    pts = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        x = u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0]
        y = u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]
        pts.append((x, y))
    return pts


def ellipse_pts(cx, cy, a, b, angle_deg, n=120):
    ang = math.radians(angle_deg)
    ca, sa = math.cos(ang), math.sin(ang)
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x, y = a * math.cos(t), b * math.sin(t)
        # screen y grows downwards: a positive angle tilts the axis up to the right
        pts.append((cx + x * ca + y * sa, cy - x * sa + y * ca))
    return pts


def catmull_rom(points, widths, steps=40):
    """Sample a Catmull-Rom spline through points, widths interpolated."""
    pts = [points[0]] + list(points) + [points[-1]]
    ws = [widths[0]] + list(widths) + [widths[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        w1, w2 = ws[i], ws[i + 1]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            x = 0.5 * ((2 * p1[0]) + (-p0[0] + p2[0]) * t
                       + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2
                       + (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * t
                       + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2
                       + (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            # smoothstep between widths
            e = t * t * (3 - 2 * t)
            out.append((x, y, w1 + (w2 - w1) * e))
    out.append((points[-1][0], points[-1][1], widths[-1]))
    return out


def brush_stroke(draw, samples, fill=INK):
    """Stamp discs densely along the sampled path (variable-width pen)."""
    prev = None
    for x, y, w in samples:
        if prev is not None:
            d = math.hypot(x - prev[0], y - prev[1])
            n = max(1, int(d / 1.0))
            for j in range(1, n + 1):
                t = j / n
                xx = prev[0] + (x - prev[0]) * t
                yy = prev[1] + (y - prev[1]) * t
                ww = prev[2] + (w - prev[2]) * t
                r = ww / 2
                draw.ellipse((xx - r, yy - r, xx + r, yy + r), fill=fill)
        prev = (x, y, w)


# ---------------------------------------------------------------- keyboard

WHITE_KEYS = ["C", "D", "E", "F", "G", "A", "B", "C", "D", "E"]   # one octave and a bit
BLACK_AFTER = {"C", "D", "F", "G", "A"}                           # a black key follows these


def draw_keyboard(highlight):
    img, d = new_canvas()
    n = len(WHITE_KEYS)
    kw = 44 * K
    left = (W * K - n * kw) // 2
    top = 86 * K
    kh = 214 * K
    bw = 27 * K
    bh = 134 * K
    edge = 2 * K
    # case behind the keys
    d.rounded_rectangle((left - 10 * K, top - 26 * K, left + n * kw + 10 * K, top + kh + 10 * K),
                        radius=14 * K, fill=CASE)
    d.rectangle((left, top - 5 * K, left + n * kw, top), fill=FELT)
    target = WHITE_KEYS.index(highlight)      # first octave
    for i, name in enumerate(WHITE_KEYS):
        x0 = left + i * kw
        fill = HIGHLIGHT if i == target else WHITE
        d.rounded_rectangle((x0, top, x0 + kw, top + kh), radius=6 * K, fill=KEY_EDGE)
        d.rounded_rectangle((x0 + edge, top, x0 + kw - edge, top + kh - edge),
                            radius=5 * K, fill=fill)
        if i == target:
            # a slightly darker lower lip keeps the key readable at half size
            d.rounded_rectangle((x0 + edge, top + kh - 16 * K, x0 + kw - edge, top + kh - edge),
                                radius=5 * K, fill=HIGHLIGHT_EDGE)
            d.rectangle((x0 + edge, top + kh - 16 * K, x0 + kw - edge, top + kh - 11 * K),
                        fill=HIGHLIGHT_EDGE)
        else:
            d.rounded_rectangle((x0 + edge, top + kh - 14 * K, x0 + kw - edge, top + kh - edge),
                                radius=5 * K, fill=(226, 229, 236))
            d.rectangle((x0 + edge, top + kh - 14 * K, x0 + kw - edge, top + kh - 10 * K),
                        fill=(226, 229, 236))
    for i, name in enumerate(WHITE_KEYS[:-1]):
        if name not in BLACK_AFTER:
            continue
        cx = left + (i + 1) * kw
        x0, x1 = cx - bw // 2, cx + bw // 2
        d.rounded_rectangle((x0, top - 2 * K, x1, top + bh), radius=4 * K, fill=(12, 14, 20))
        d.rounded_rectangle((x0 + 4 * K, top, x1 - 4 * K, top + bh - 12 * K), radius=3 * K,
                            fill=(52, 56, 68))
    return img


# ---------------------------------------------------------------- staff

SP = 26 * K                  # staff space
LINE_W = max(K, int(round(0.11 * SP)))
STAFF_X0, STAFF_X1 = 24 * K, (W - 24) * K
STAFF_BOTTOM = 180 * K + 2 * SP      # y of the bottom line; middle line at y=180


def sy(v):
    """Staff position v (in spaces, 0 = bottom line, up positive) to pixel y."""
    return STAFF_BOTTOM - v * SP


def draw_staff(d, x0=STAFF_X0, x1=STAFF_X1):
    for i in range(5):
        y = sy(i)
        d.rectangle((x0, y - LINE_W / 2, x1, y + LINE_W / 2), fill=INK)


def draw_barline(d, x, final=False):
    top, bot = sy(4) - LINE_W / 2, sy(0) + LINE_W / 2
    if final:
        d.rectangle((x - 0.5 * SP, top, x - 0.5 * SP + 0.16 * SP, bot), fill=INK)
        d.rectangle((x - 0.5 * SP + 0.16 * SP + 0.32 * SP, top, x, bot), fill=INK)
    else:
        d.rectangle((x - 0.16 * SP, top, x, bot), fill=INK)


# treble clef centre line, in spaces (x right, y up from the bottom line), with pen widths
CLEF_PATH = [
    # inner end of the curl around the G line, outwards anticlockwise
    (0.42, 1.30, 0.14), (0.10, 1.56, 0.14), (-0.35, 1.50, 0.16), (-0.68, 1.05, 0.20),
    (-0.66, 0.40, 0.26), (-0.25, -0.10, 0.24), (0.38, -0.20, 0.18), (0.95, 0.15, 0.18),
    (1.22, 0.85, 0.30), (1.12, 1.60, 0.38), (0.70, 2.15, 0.34), (0.05, 2.55, 0.28),
    # up and round the top loop
    (-0.52, 3.05, 0.26), (-0.70, 3.70, 0.24), (-0.50, 4.40, 0.22), (-0.02, 5.00, 0.21),
    (0.40, 5.62, 0.19), (0.56, 6.22, 0.17), (0.44, 6.76, 0.13), (0.10, 6.92, 0.11),
    (-0.20, 6.58, 0.11), (-0.32, 5.90, 0.12), (-0.24, 5.10, 0.13),
    # the long stem down through the staff
    (-0.10, 4.20, 0.14), (0.02, 3.20, 0.14), (0.12, 2.00, 0.14), (0.22, 0.80, 0.15),
    (0.30, -0.40, 0.15), (0.32, -1.30, 0.15), (0.18, -1.90, 0.14), (-0.18, -2.18, 0.13),
    (-0.52, -2.05, 0.12),
]
CLEF_BALL = (-0.48, -1.70, 0.36)


def draw_treble_clef(d, x):
    pts = [(x + u * SP, sy(v)) for u, v, _ in CLEF_PATH]
    ws = [w * SP for _, _, w in CLEF_PATH]
    brush_stroke(d, catmull_rom(pts, ws))
    bu, bv, br = CLEF_BALL
    cx, cy, r = x + bu * SP, sy(bv), br * SP
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=INK)


# note heads: kind in whole / half / filled
HEAD_W = 1.18 * SP


def draw_head(d, cx, v, kind):
    """Note head. Hollow heads are cut with a mask so staff lines show through."""
    cy = sy(v)
    if kind == "filled":
        d.polygon(ellipse_pts(cx, cy, 0.62 * SP, 0.43 * SP, 22), fill=INK)
        return
    img = d.canvas
    mask = Image.new("L", img.size, 0)
    m = ImageDraw.Draw(mask)
    if kind == "whole":
        m.polygon(ellipse_pts(cx, cy, 0.80 * SP, 0.52 * SP, 0), fill=255)
        m.polygon(ellipse_pts(cx, cy, 0.40 * SP, 0.30 * SP, -55), fill=0)
    else:
        m.polygon(ellipse_pts(cx, cy, 0.62 * SP, 0.43 * SP, 22), fill=255)
        m.polygon(ellipse_pts(cx, cy, 0.50 * SP, 0.19 * SP, 34), fill=0)
    img.paste(INK, (0, 0), mask)


def head_attach(cx, v, up):
    """x of the stem (outer edge) and y where the stem meets the head."""
    # the tilted head's right/left extreme sits a little off the centre line
    dx = 0.57 * SP
    dy = 0.16 * SP
    if up:
        return cx + dx, sy(v) - dy
    return cx - dx, sy(v) + dy


STEM_W = 0.13 * SP


def draw_flag(d, sx, top, offset=0.0, compact=False):
    """One flag on an up-stem: sx is the stem centre, top its upper end.

    compact flags are the shorter ones stacked on a sixteenth note."""
    s = SP
    x = sx - STEM_W / 2
    y0 = top + offset * s

    def p(u, v):
        return (x + u * s, y0 + v * s)

    if compact:
        outer = cubic(p(0, 0), p(0.04, 0.42), p(0.50, 0.72), p(0.80, 1.18))
        outer += cubic(p(0.80, 1.18), p(1.04, 1.58), p(1.00, 2.10), p(0.74, 2.55))
        inner = cubic(p(0.74, 2.55), p(0.86, 2.10), p(0.78, 1.72), p(0.40, 1.40))
        inner += cubic(p(0.40, 1.40), p(0.22, 1.24), p(0.08, 1.00), p(0, 0.86))
    else:
        outer = cubic(p(0, 0), p(0.04, 0.62), p(0.50, 0.98), p(0.80, 1.55))
        outer += cubic(p(0.80, 1.55), p(1.08, 2.05), p(1.02, 2.70), p(0.74, 3.25))
        inner = cubic(p(0.74, 3.25), p(0.88, 2.70), p(0.80, 2.15), p(0.38, 1.82))
        inner += cubic(p(0.38, 1.82), p(0.22, 1.70), p(0.08, 1.60), p(0, 1.52))
    d.polygon(outer + inner, fill=INK)


def draw_note(d, cx, v, value):
    """value: 1 whole, 2 half, 4 quarter, 8 eighth, 16 sixteenth."""
    if value == 1:
        draw_head(d, cx, v, "whole")
        return
    draw_head(d, cx, v, "half" if value == 2 else "filled")
    up = v < 2                      # below the middle line: stem up, on the right
    length = 3.5 * SP + (0.6 * SP if value == 16 else 0)
    ax, ay = head_attach(cx, v, up)
    if up:
        top = sy(v) - length
        d.rectangle((ax - STEM_W, top, ax, ay), fill=INK)
        if value == 8:
            draw_flag(d, ax - STEM_W / 2, top)
        elif value == 16:
            draw_flag(d, ax - STEM_W / 2, top, 0.0, compact=True)
            draw_flag(d, ax - STEM_W / 2, top, 1.05, compact=True)
    else:
        bottom = sy(v) + length
        d.rectangle((ax, ay, ax + STEM_W, bottom), fill=INK)


def draw_sharp(d, cx, v):
    cy = sy(v)
    s = SP
    vw = 0.12 * s
    for x, dy in ((cx - 0.22 * s, 0.10 * s), (cx + 0.22 * s, -0.10 * s)):
        d.rectangle((x - vw / 2, cy - 1.35 * s + dy, x + vw / 2, cy + 1.35 * s + dy), fill=INK)
    hw = 0.32 * s          # vertical thickness of the slanted bars
    rise = 0.22 * s
    for yc in (cy - 0.48 * s, cy + 0.48 * s):
        xa, xb = cx - 0.52 * s, cx + 0.52 * s
        d.polygon([(xa, yc + rise - hw / 2), (xb, yc - rise - hw / 2),
                   (xb, yc - rise + hw / 2), (xa, yc + rise + hw / 2)], fill=INK)


def draw_flat(d, cx, v):
    """Flat sign; cx is the x of its stem, the belly sits on staff position v."""
    cy = sy(v)
    s = SP
    x0 = cx
    vw = 0.12 * s
    top = cy - 2.1 * s
    bottom = cy + 0.62 * s
    d.rectangle((x0 - vw / 2, top, x0 + vw / 2, bottom), fill=INK)

    def p(u, w):
        return (x0 + u * s, cy + w * s)

    outer = cubic(p(0, -0.24), p(0.34, -0.80), p(1.10, -0.86), p(0.92, -0.20))
    outer += cubic(p(0.92, -0.20), p(0.80, 0.18), p(0.36, 0.42), p(0, 0.62))
    inner = cubic(p(0, 0.36), p(0.30, 0.14), p(0.64, -0.12), p(0.60, -0.36))
    inner += cubic(p(0.60, -0.36), p(0.56, -0.58), p(0.24, -0.46), p(0, -0.06))
    d.polygon(outer + inner, fill=INK)


def draw_digit(d, ch, cx, v_top, v_bottom):
    """Draw a time-signature digit filling the staff between positions v_bottom..v_top."""
    target_h = (v_top - v_bottom) * SP + LINE_W * 0.6
    size = 200
    for _ in range(3):
        font = ImageFont.truetype(DIGIT_FONT, size)
        x0, y0, x1, y1 = font.getbbox(ch)
        size = int(round(size * target_h / (y1 - y0)))
    font = ImageFont.truetype(DIGIT_FONT, size)
    x0, y0, x1, y1 = font.getbbox(ch)
    yc = (sy(v_top) + sy(v_bottom)) / 2
    d.text((cx - (x0 + x1) / 2, yc - (y0 + y1) / 2), ch, font=font, fill=INK)


CLEF_X = 78 * K


def staff_picture(with_clef=True):
    img, d = new_canvas()
    draw_staff(d)
    if with_clef:
        draw_treble_clef(d, CLEF_X)
    return img, d


def note_picture(value):
    img, d = staff_picture()
    draw_note(d, 280 * K, 1, value)          # on the second line
    return img


def time_picture(top, bottom):
    img, d = staff_picture()
    x = 176 * K
    draw_digit(d, top, x, 4, 2)
    draw_digit(d, bottom, x, 2, 0)
    draw_barline(d, STAFF_X1, final=True)
    return img


def accidental_picture(kind):
    img, d = staff_picture()
    v = 1.5                                  # second space
    cx = 300 * K
    draw_note(d, cx, v, 4)
    if kind == "sharp":
        draw_sharp(d, cx - HEAD_W / 2 - 0.85 * SP, v)
    else:
        draw_flat(d, cx - HEAD_W / 2 - 1.10 * SP, v)
    return img


# ---------------------------------------------------------------- main

def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else OUT_DIR
    os.makedirs(out_dir, exist_ok=True)
    jobs = [
        ("00_key_c.png", lambda: draw_keyboard("C")),
        ("01_key_d.png", lambda: draw_keyboard("D")),
        ("02_key_e.png", lambda: draw_keyboard("E")),
        ("03_key_f.png", lambda: draw_keyboard("F")),
        ("04_key_g.png", lambda: draw_keyboard("G")),
        ("05_key_a.png", lambda: draw_keyboard("A")),
        ("06_key_b.png", lambda: draw_keyboard("B")),
        ("07_whole_note.png", lambda: note_picture(1)),
        ("08_half_note.png", lambda: note_picture(2)),
        ("09_quarter_note.png", lambda: note_picture(4)),
        ("10_eighth_note.png", lambda: note_picture(8)),
        ("11_sixteenth_note.png", lambda: note_picture(16)),
        ("12_time_3_4.png", lambda: time_picture("3", "4")),
        ("13_time_6_8.png", lambda: time_picture("6", "8")),
        ("14_sharp.png", lambda: accidental_picture("sharp")),
        ("15_flat.png", lambda: accidental_picture("flat")),
    ]
    for name, make in jobs:
        save(make(), name, out_dir)
        print(os.path.join(out_dir, name))


if __name__ == "__main__":
    main()
