#!/usr/bin/python3
"""Draw the fan-art backgrounds into data/Images/FanartBG/ (1280x720 PNG).

Six pictures in the spirit of fan art for a band: stage lights, sound waves,
an equaliser, vinyl, a crowd and abstract colour. They are kept dark so that
white text on the game's panels stays readable. Every random choice comes from
a fixed seed, so a re-run gives the same pictures. Needs Debian's python3-pil
and python3-numpy:

    /usr/bin/python3 tools/assets/make_backgrounds.py [output_dir]
"""

import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT_DIR = os.path.join(ROOT, "data", "Images", "FanartBG")

W, H = 1280, 720
YY, XX = np.mgrid[0:H, 0:W].astype(np.float32)


# ---------------------------------------------------------------- helpers

def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return np.array([int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)], dtype=np.float32)


def vertical_gradient(top, bottom):
    t = (YY / (H - 1))[..., None]
    return rgb(top) * (1 - t) + rgb(bottom) * t


def radial(cx, cy, rx, ry=None):
    """1 at the centre, falling off smoothly (gaussian) to 0."""
    ry = rx if ry is None else ry
    d2 = ((XX - cx) / rx) ** 2 + ((YY - cy) / ry) ** 2
    return np.exp(-d2)


def vignette(img, strength=0.55):
    d = np.sqrt(((XX - W / 2) / (W / 2)) ** 2 + ((YY - H / 2) / (H / 2)) ** 2)
    v = 1 - strength * np.clip(d - 0.35, 0, None) ** 1.5
    return img * np.clip(v, 0, 1)[..., None]


def layer(draw_fn, blur=0, scale=2):
    """Draw white shapes on a black L layer (at scale x for smooth edges),
    return a float mask 0..1 at final size, optionally blurred."""
    big = Image.new("L", (W * scale, H * scale), 0)
    draw_fn(ImageDraw.Draw(big), scale)
    m = big.resize((W, H), Image.LANCZOS) if scale != 1 else big
    if blur:
        m = m.filter(ImageFilter.GaussianBlur(blur))
    return np.asarray(m, dtype=np.float32) / 255.0


def blur_arr(a, radius):
    """Gaussian blur of a float 0..1 mask."""
    im = Image.fromarray(np.clip(a * 255, 0, 255).astype(np.uint8), "L")
    im = im.filter(ImageFilter.GaussianBlur(radius))
    return np.asarray(im, dtype=np.float32) / 255.0


def add(img, mask, colour, amount=1.0):
    return img + mask[..., None] * rgb(colour) * amount


def over(img, mask, colour):
    m = mask[..., None]
    return img * (1 - m) + rgb(colour) * m


def smooth_noise(rng, cells, blur):
    """Low-frequency noise 0..1: random grid, scaled up and blurred."""
    g = rng.random((cells[1], cells[0])).astype(np.float32)
    im = Image.fromarray((g * 255).astype(np.uint8), "L").resize((W, H), Image.BICUBIC)
    im = im.filter(ImageFilter.GaussianBlur(blur))
    return np.asarray(im, dtype=np.float32) / 255.0


def finish(img, name, out_dir, cap=0.80):
    """Clamp, keep the picture dark (soft cap on brightness), save."""
    img = np.clip(img, 0, None)
    img = cap * (1 - np.exp(-img / cap))          # soft roll-off instead of hard clipping
    out = Image.fromarray(np.clip(img * 255 + 0.5, 0, 255).astype(np.uint8), "RGB")
    path = os.path.join(out_dir, name)
    out.save(path, optimize=True)
    return path


# ---------------------------------------------------------------- pictures

def stage_lights(rng):
    img = vertical_gradient("#0b0a22", "#030308")
    haze = smooth_noise(rng, (16, 9), 30)
    lamps = [(150, "#ff2d95"), (370, "#2de2ff"), (590, "#ffb02d"), (810, "#a45bff"),
             (1030, "#2dff9e"), (1200, "#ff2d95")]
    for i, (x, colour) in enumerate(lamps):
        tilt = rng.uniform(-260, 260)
        spread = rng.uniform(150, 230)

        def beam(d, s, x=x, tilt=tilt, spread=spread):
            d.polygon([((x - 10) * s, 60 * s), ((x + 10) * s, 60 * s),
                       ((x + tilt + spread) * s, (H + 40) * s),
                       ((x + tilt - spread) * s, (H + 40) * s)], fill=150)
        m = layer(beam, blur=11)
        fade = np.clip(1 - (YY - 60) / (H * 1.25), 0, 1) ** 1.2
        m = m * fade * (0.55 + 0.45 * haze)
        img = add(img, m, colour, 0.62)
        # pool of light on the floor
        img = add(img, radial(x + tilt, 690, spread * 1.1, 28), colour, 0.22)
        # lamp glow
        img = add(img, radial(x, 64, 26, 20), colour, 0.9)
        img = add(img, radial(x, 64, 70, 50), colour, 0.25)
    # truss across the top
    def truss(d, s):
        d.rectangle((0, 38 * s, W * s, 46 * s), fill=255)
        d.rectangle((0, 74 * s, W * s, 80 * s), fill=255)
        for k in range(0, W + 40, 40):
            d.line(((k) * s, 42 * s, (k + 40) * s, 77 * s), fill=255, width=3 * s)
            d.line(((k + 40) * s, 42 * s, (k) * s, 77 * s), fill=255, width=3 * s)
    img = over(img, layer(truss) * 0.92, "#07070c")
    for x, colour in lamps:
        def can(d, s, x=x):
            d.rounded_rectangle(((x - 16) * s, 46 * s, (x + 16) * s, 66 * s), radius=5 * s, fill=255)
        img = over(img, layer(can), "#101018")
        img = add(img, radial(x, 66, 11, 5), "#ffffff", 0.8)
    # stage edge
    img = over(img, np.clip((YY - 690) / 4, 0, 1) * 0.85, "#020203")
    return vignette(img, 0.6)


def sound_waves(rng):
    img = vertical_gradient("#07091c", "#120622")
    img = add(img, radial(640, 360, 700, 300), "#1a1050", 0.5)
    # faint grid
    def grid(d, s):
        for x in range(0, W + 1, 64):
            d.line((x * s, 0, x * s, H * s), fill=255, width=s)
        for y in range(8, H + 1, 64):
            d.line((0, y * s, W * s, y * s), fill=255, width=s)
    img = add(img, layer(grid), "#3b4a8a", 0.10)
    colours = ["#2de2ff", "#7a5cff", "#ff3fb4", "#38ffd0", "#ffb347", "#5ca8ff"]
    lines_mask = []
    for i, colour in enumerate(colours):
        freq = rng.uniform(2.2, 4.8)
        phase = rng.uniform(0, 2 * math.pi)
        amp = rng.uniform(70, 170)
        centre = rng.uniform(430, 850)
        width = rng.uniform(300, 520)
        yc = 360 + rng.uniform(-30, 30)
        xs = np.linspace(-20, W + 20, 700)
        env = np.exp(-((xs - centre) / width) ** 2)
        ys = yc + amp * env * np.sin(xs / W * 2 * math.pi * freq + phase) \
            + 18 * np.sin(xs / W * 2 * math.pi * freq * 3.1 + phase * 2) * env

        def wave(d, s, xs=xs, ys=ys, w=3 if i < 3 else 2):
            d.line([(x * s, y * s) for x, y in zip(xs, ys)], fill=255, width=w * s, joint="curve")
        m = layer(wave)
        img = add(img, blur_arr(m, 9), colour, 1.1)
        img = add(img, blur_arr(m, 28), colour, 0.9)
        img = add(img, m, colour, 0.55)
        img = add(img, m, "#ffffff", 0.25)
    # a thin baseline
    img = add(img, radial(640, 360, 900, 1.5), "#9fb4ff", 0.25)
    return vignette(img, 0.7)


def equaliser(rng):
    img = vertical_gradient("#080616", "#02020a")
    img = add(img, radial(640, 520, 760, 260), "#2a0f55", 0.55)
    n = 40
    gap = 6
    margin = 70
    bw = (W - 2 * margin - (n - 1) * gap) / n
    floor = 560
    block = 14
    # smooth deterministic "spectrum": bass high, a bump in the mids, soft highs
    base = np.array([0.82 * math.exp(-i / 11) + 0.45 * math.exp(-((i - 19) / 7) ** 2)
                     + 0.18 for i in range(n)])
    heights = np.clip(base + rng.uniform(-0.12, 0.12, n), 0.08, 0.98) * 400
    peaks = np.minimum(heights + rng.uniform(14, 46, n), 430)
    lo, mid, hi = rgb("#19e6c8"), rgb("#f5d64a"), rgb("#ff3b6b")
    bars = np.zeros((H, W, 3), np.float32)
    big = Image.new("RGB", (W * 2, H * 2), (0, 0, 0))
    d = ImageDraw.Draw(big)
    for i in range(n):
        x0 = margin + i * (bw + gap)
        top = floor - heights[i]
        y = floor
        while y - block >= top:
            t = (floor - y + block / 2) / 420
            c = lo * (1 - min(t * 2, 1)) + mid * min(t * 2, 1) if t < 0.5 else \
                mid * (1 - (t - 0.5) * 2) + hi * ((t - 0.5) * 2)
            col = tuple(int(v * 255) for v in c)
            d.rounded_rectangle((x0 * 2, (y - block + 3) * 2, (x0 + bw) * 2, y * 2),
                                radius=3, fill=col)
            y -= block
        py = floor - peaks[i]
        d.rounded_rectangle((x0 * 2, (py - 4) * 2, (x0 + bw) * 2, py * 2), radius=3,
                            fill=(235, 235, 255))
    bars = np.asarray(big.resize((W, H), Image.LANCZOS), dtype=np.float32) / 255.0
    glow = np.asarray(Image.fromarray((bars * 255).astype(np.uint8)).filter(
        ImageFilter.GaussianBlur(16)), dtype=np.float32) / 255.0
    img = img + glow * 0.6 + bars * 0.75
    # reflection on the floor
    refl = bars[floor - (H - floor):floor][::-1]
    fade = np.linspace(0.28, 0.0, H - floor, dtype=np.float32)[:, None, None]
    img[floor:] += refl * fade
    img = add(img, radial(640, floor + 1, 760, 1.2), "#c9b8ff", 0.35)
    return vignette(img, 0.6)


def vinyl(rng):
    img = vertical_gradient("#1a0c12", "#07040a")
    img = add(img, radial(300, 200, 520, 380), "#5a1a2a", 0.45)
    cx, cy, r = 820.0, 380.0, 330.0
    dx, dy = XX - cx, YY - cy
    dist = np.sqrt(dx * dx + dy * dy)
    ang = np.arctan2(dy, dx)
    disc = np.clip(r - dist + 0.5, 0, 1)
    # grooves: gentle ring pattern with a few wider gaps between the tracks
    grooves = 0.5 + 0.5 * np.sin(dist * 0.9)
    tracks = np.zeros_like(dist)
    for tr in (175, 215, 250, 290):
        tracks += np.exp(-((dist - tr) / 2.5) ** 2)
    sheen = (np.cos(2 * (ang + 0.7)) ** 8) * 0.55 + (np.cos(2 * (ang - 0.2)) ** 16) * 0.25
    base = 0.035 + 0.018 * grooves - 0.02 * tracks
    shine = sheen * (0.12 + 0.05 * grooves) * np.clip((dist - 120) / 60, 0, 1)
    record = base[..., None] * np.array([1, 1, 1.1], np.float32) \
        + shine[..., None] * rgb("#b8c4ff")
    # drop shadow under the record
    shadow = blur_arr(np.clip(r + 12 - np.sqrt((XX - cx - 18) ** 2 + (YY - cy - 24) ** 2), 0, 1), 22)
    img = img * (1 - 0.7 * shadow[..., None])
    img = img * (1 - disc[..., None]) + record * disc[..., None]
    # label
    label = np.clip(112 - dist + 0.5, 0, 1)
    lab = rgb("#c8283c") * (0.75 + 0.25 * np.clip(1 - dist / 112, 0, 1))[..., None]
    ring = np.clip(1 - np.abs(dist - 84) / 2.2, 0, 1) * label
    img = img * (1 - label[..., None]) + lab * label[..., None]
    img = add(img, ring, "#ffd27a", 0.6)
    star = np.clip(1 - np.abs(dist - 42) / 14, 0, 1) * (np.cos(5 * ang) > 0.55) * label
    img = add(img, star, "#ffd27a", 0.35)
    hole = np.clip(9 - dist + 0.5, 0, 1)
    img = img * (1 - hole[..., None]) + rgb("#0a0508") * hole[..., None]
    # tone arm
    def arm(d, s):
        px, py = 1190, 90
        d.ellipse(((px - 44) * s, (py - 44) * s, (px + 44) * s, (py + 44) * s), fill=120)
        d.line((px * s, py * s, 1130 * s, 420 * s, 1040 * s, 540 * s), fill=255, width=12 * s,
               joint="curve")
        d.polygon([(1020 * s, 520 * s), (1062 * s, 548 * s), (1040 * s, 590 * s),
                   (996 * s, 562 * s)], fill=255)
    arm_m = layer(arm)
    img = img * (1 - 0.55 * blur_arr(arm_m, 16)[..., None])
    img = over(img, arm_m, "#8a8fa0")
    img = add(img, arm_m * np.clip(1 - (XX - 1000) / 300, 0, 1), "#ffffff", 0.12)
    # a second record peeking in at the left
    d2 = np.sqrt((XX + 60) ** 2 + (YY - 640) ** 2)
    disc2 = np.clip(300 - d2 + 0.5, 0, 1)
    g2 = 0.03 + 0.012 * (0.5 + 0.5 * np.sin(d2 * 0.9))
    img = img * (1 - disc2[..., None]) + (g2[..., None] + rgb("#2a1a40") * 0.15) * disc2[..., None]
    lab2 = np.clip(100 - d2 + 0.5, 0, 1)
    img = over(img, lab2, "#3a2a8a")
    return vignette(img, 0.55)


def crowd(rng):
    img = vertical_gradient("#140828", "#2a0a1e")
    img = add(img, radial(640, 330, 520, 300), "#ff6a2d", 0.45)
    img = add(img, radial(640, 300, 260, 160), "#ffc46a", 0.30)
    img = add(img, radial(200, 120, 420, 260), "#7b2dff", 0.45)
    img = add(img, radial(1100, 120, 420, 260), "#2d7bff", 0.40)
    # beams from the stage behind the crowd
    for x0, tilt, colour in ((640, -520, "#ffd08a"), (640, 520, "#ffd08a"),
                             (300, -200, "#b07bff"), (980, 220, "#7bb0ff")):
        def beam(d, s, x0=x0, tilt=tilt):
            d.polygon([(x0 * s, 380 * s), ((x0 + tilt - 60) * s, -40 * s),
                       ((x0 + tilt + 60) * s, -40 * s)], fill=110)
        img = add(img, layer(beam, blur=20), colour, 0.35)

    def people(d, s, base, size, count, arms, seed):
        r = np.random.default_rng(seed)
        xs = np.sort(r.uniform(-40, W + 40, count))
        for x in xs:
            hs = size * r.uniform(0.85, 1.15)
            hy = base - hs * r.uniform(2.2, 3.0)
            # shoulders and body
            d.ellipse(((x - hs * 1.7) * s, (hy + hs * 0.9) * s, (x + hs * 1.7) * s,
                       (hy + hs * 5.5) * s), fill=255)
            d.rectangle(((x - hs * 1.7) * s, (hy + hs * 3.0) * s, (x + hs * 1.7) * s, H * s), fill=255)
            # neck and head
            d.rectangle(((x - hs * 0.35) * s, (hy + hs * 0.3) * s, (x + hs * 0.35) * s,
                         (hy + hs * 1.4) * s), fill=255)
            d.ellipse(((x - hs * 0.75) * s, (hy - hs * 0.9) * s, (x + hs * 0.75) * s,
                       (hy + hs * 0.9) * s), fill=255)
            if r.random() < arms:
                side = 1 if r.random() < 0.5 else -1
                sx, sy_ = x + side * hs * 1.3, hy + hs * 1.6
                ex = sx + side * hs * r.uniform(0.3, 1.6)
                ey = sy_ - hs * r.uniform(2.0, 2.6)
                hx = ex + side * hs * r.uniform(-0.4, 0.6)
                hy2 = ey - hs * r.uniform(1.8, 2.4)
                d.line((sx * s, sy_ * s, ex * s, ey * s, hx * s, hy2 * s), fill=255,
                       width=int(hs * 0.62 * s), joint="curve")
                d.ellipse(((hx - hs * 0.42) * s, (hy2 - hs * 0.5) * s, (hx + hs * 0.42) * s,
                           (hy2 + hs * 0.35) * s), fill=255)
                if r.random() < 0.35:      # a "rock" hand: two raised fingers
                    for f in (-0.25, 0.25):
                        d.line(((hx + f * hs) * s, (hy2 - hs * 0.3) * s,
                                (hx + f * hs * 1.6) * s, (hy2 - hs * 1.2) * s), fill=255,
                               width=int(hs * 0.2 * s))

    back = layer(lambda d, s: people(d, s, 640, 15, 64, 0.35, 11))
    img = over(img, back, "#1c0b24")
    mid = layer(lambda d, s: people(d, s, 700, 22, 40, 0.40, 12))
    img = over(img, mid, "#0e0614")
    front = layer(lambda d, s: people(d, s, 790, 34, 22, 0.45, 13))
    img = over(img, front, "#040206")
    # phone lights here and there in the crowd
    for _ in range(16):
        x, y = rng.uniform(40, W - 40), rng.uniform(548, 610)
        img = add(img, radial(x, y, 3.5, 5), "#fff6e0", 0.9)
        img = add(img, radial(x, y, 18, 18), "#fff0c8", 0.12)
    # darken the upper area a bit for text
    img = img * (0.62 + 0.38 * np.clip(YY / H, 0, 1))[..., None]
    return vignette(img, 0.6)


def abstract(rng):
    img = vertical_gradient("#0a0618", "#05030c")
    colours = ["#ff2d95", "#2de2ff", "#7a5cff", "#ffb02d", "#2dff9e", "#ff5a3c", "#5c7bff"]
    for i in range(11):
        x, y = rng.uniform(-100, W + 100), rng.uniform(-100, H + 100)
        rx = rng.uniform(180, 420)
        ry = rx * rng.uniform(0.6, 1.3)
        img = add(img, radial(x, y, rx, ry), colours[i % len(colours)], rng.uniform(0.25, 0.45))
    # flowing ribbons
    for i in range(3):
        pts = []
        ph, f, amp, yc = rng.uniform(0, 6.28), rng.uniform(0.8, 1.6), rng.uniform(80, 180), \
            rng.uniform(200, 520)
        for k in range(0, 161):
            x = -40 + k * (W + 80) / 160
            pts.append((x, yc + amp * math.sin(x / W * 2 * math.pi * f + ph)))
        for j in range(14):
            def rib(d, s, pts=pts, j=j):
                d.line([(x * s, (y + j * 7) * s) for x, y in pts], fill=255, width=s,
                       joint="curve")
            img = add(img, layer(rib), "#ffffff", 0.05 + 0.01 * (j % 3))
    # rings and dots
    def rings(d, s):
        for cx, cy, rr in ((980, 230, 150), (980, 230, 190), (260, 520, 110), (260, 520, 70)):
            d.ellipse(((cx - rr) * s, (cy - rr) * s, (cx + rr) * s, (cy + rr) * s),
                      outline=255, width=2 * s)
        for k in range(9):
            for m in range(5):
                x, y = 90 + k * 26, 90 + m * 26
                d.ellipse(((x - 3) * s, (y - 3) * s, (x + 3) * s, (y + 3) * s), fill=255)
    img = add(img, layer(rings), "#ffffff", 0.16)
    # an overall dim keeps white text readable
    img = img * 0.82
    return vignette(img, 0.6)


PICTURES = [
    ("bg_01_stage_lights.png", stage_lights, 101),
    ("bg_02_sound_waves.png", sound_waves, 202),
    ("bg_03_equaliser.png", equaliser, 303),
    ("bg_04_vinyl.png", vinyl, 404),
    ("bg_05_crowd.png", crowd, 505),
    ("bg_06_abstract.png", abstract, 606),
]


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else OUT_DIR
    os.makedirs(out_dir, exist_ok=True)
    for name, make, seed in PICTURES:
        rng = np.random.default_rng(seed)
        path = finish(make(rng), name, out_dir)
        print(path, os.path.getsize(path) // 1024, "KB")


if __name__ == "__main__":
    main()
