#!/usr/bin/env python3
"""Draws the game's sprites into assets/sprites/ (the window backend loads <name>.png there).

- city_<n>.png: the city panel's preview pictures, one per start. Picture 0 is the start of
  the route, picture n starts at the end of the n-th destination of assets/world/route.json.
  Each is a small low-poly view down the road toward the city's skyline, with its own sky
  and seed, so the pictures are told apart at a glance.
- gauge.png: the loading screen's dial; its needle turns from straight up anticlockwise
  through 270 degrees, so the scale runs that way.
- wheel.png: the on-screen steering wheel (white, tinted by the HUD).
- diamond.png: the gem on the crash screen's continue button (the button greys it out by
  tinting).
- dist/icons/<n>/korvanta.png: the desktop icon at 48, 128 and 256 pixels (installed into
  the hicolor icon theme): the road to the horizon seen through the steering wheel.

Plain Python (zlib and struct only), so it runs anywhere; the output is committed.

    tools/make-sprites.py
"""
import json
import math
import os
import random
import struct
import zlib

W, H = 300, 200
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Sky top, sky at the horizon, sun colour: morning, noon, afternoon, dusk, night.
SKIES = [
    ((70, 120, 200), (250, 200, 150), (255, 230, 170)),
    ((60, 130, 220), (175, 215, 245), (255, 250, 220)),
    ((80, 140, 210), (230, 220, 180), (255, 240, 190)),
    ((60, 50, 110), (245, 130, 80), (255, 190, 110)),
    ((15, 20, 50), (60, 60, 110), (235, 235, 250)),
]


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def png(path, pixels, channels=3):
    width = len(pixels[0]) // channels
    rows = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    colour_type = 6 if channels == 4 else 2
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(pixels), 8, colour_type, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def picture(index):
    rnd = random.Random(1000 + index)
    top, horizon, sun = SKIES[index % len(SKIES)]
    img = [[0] * (W * 3) for _ in range(H)]

    def put(x, y, c):
        if 0 <= x < W and 0 <= y < H:
            img[y][3 * x:3 * x + 3] = c

    ground_y = 120
    for y in range(ground_y):
        c = lerp(top, horizon, (y / ground_y) ** 1.4)
        for x in range(W):
            put(x, y, c)
    # The sun (or moon).
    sx, sy, sr = rnd.randint(40, 260), rnd.randint(25, 60), 14
    for y in range(sy - sr, sy + sr + 1):
        for x in range(sx - sr, sx + sr + 1):
            if (x - sx) ** 2 + (y - sy) ** 2 <= sr * sr:
                put(x, y, sun)
    # Hills far away.
    hill = lerp(horizon, (90, 120, 100), 0.6)
    phase = rnd.random() * 6.28
    for x in range(W):
        h = int(10 + 7 * math.sin(x / 37 + phase) + 4 * math.sin(x / 13 + 2 * phase))
        for y in range(ground_y - h, ground_y):
            put(x, y, hill)
    # The skyline: more and taller towers the bigger the city.
    night = index % len(SKIES) == 4
    size = 0.5 + rnd.random() * 0.5 if index else 0.35
    x = rnd.randint(0, 12)
    while x < W:
        bw = rnd.randint(10, 26)
        bh = int(rnd.randint(12, 60) * size)
        shade = rnd.randint(0, 60)
        body = lerp((120 + shade, 125 + shade, 140 + shade), horizon, 0.35)
        if night:
            body = (30 + shade // 3, 32 + shade // 3, 48 + shade // 3)
        lit = (255, 225, 140) if night else lerp(body, (235, 240, 250), 0.5)
        for yy in range(ground_y - bh, ground_y):
            for xx in range(x, min(W, x + bw)):
                put(xx, yy, body)
        for yy in range(ground_y - bh + 4, ground_y - 3, 6):
            for xx in range(x + 3, min(W, x + bw) - 2, 5):
                if rnd.random() < (0.5 if night else 0.8):
                    put(xx, yy, lit)
                    put(xx + 1, yy, lit)
                    put(xx, yy + 1, lit)
                    put(xx + 1, yy + 1, lit)
        x += bw + rnd.randint(1, 8)
    # Fields, and the road running to the city.
    grass = (70, 140, 60) if not night else (25, 55, 30)
    asphalt = (95, 95, 100) if not night else (45, 45, 50)
    for y in range(ground_y, H):
        t = (y - ground_y) / (H - ground_y)
        half = 6 + t * 150
        for x in range(W):
            d = abs(x - W / 2)
            if d <= half:
                c = asphalt
                if d >= half - 2 - 4 * t:
                    c = (235, 235, 235)
                elif d < 1 + 2 * t and int((t * 12) ** 1.6) % 2 == 0:
                    c = (240, 240, 240)
            else:
                c = lerp(grass, (grass[0] + 25, grass[1] + 30, grass[2] + 15), t)
            put(x, y, c)
    return img


def rgba_canvas(size):
    return [[0] * (size * 4) for _ in range(size)]


def blend(img, x, y, c, a):
    """Paints colour c at coverage a (0..1) over what is there."""
    size = len(img)
    if not (0 <= x < size and 0 <= y < size) or a <= 0:
        return
    px = img[y][4 * x:4 * x + 4]
    old_a = px[3] / 255
    out_a = a + old_a * (1 - a)
    if out_a <= 0:
        return
    rgb = [(c[i] * a + px[i] * old_a * (1 - a)) / out_a for i in range(3)]
    img[y][4 * x:4 * x + 4] = [int(round(v)) for v in rgb] + [int(round(out_a * 255))]


def ring(img, cx, cy, r0, r1, colour, alpha=1.0):
    """A ring between radii r0 and r1, edges smoothed over a pixel."""
    size = len(img)
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            cover = min(d - r0 + 0.5, r1 - d + 0.5, 1.0)
            if cover > 0:
                blend(img, x, y, colour, cover * alpha)


def bar(img, cx, cy, angle, r0, r1, half_width, colour):
    """A radial bar from r0 to r1 at angle (degrees, 0 = up, anticlockwise)."""
    a = math.radians(angle)
    dx, dy = -math.sin(a), -math.cos(a)  # screen y grows downward
    size = len(img)
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5 - cx, y + 0.5 - cy
            along = px * dx + py * dy
            across = abs(px * dy - py * dx)
            if r0 <= along <= r1:
                cover = min(half_width - across + 0.5, 1.0)
                if cover > 0:
                    blend(img, x, y, colour, cover)


def gauge():
    size = 256
    img = rgba_canvas(size)
    c = size / 2
    ring(img, c, c, 0, 124, (28, 30, 36))
    ring(img, c, c, 116, 124, (150, 155, 165))
    for step in range(28):
        angle = step * 10
        major = step % 3 == 0
        colour = (235, 70, 40) if angle >= 230 else (225, 228, 235)
        bar(img, c, c, angle, 88 if major else 98, 110, 2.2 if major else 1.2, colour)
    ring(img, c, c, 0, 12, (90, 92, 100))
    return img


def wheel():
    size = 256
    img = rgba_canvas(size)
    c = size / 2
    white = (255, 255, 255)
    ring(img, c, c, 100, 124, white)
    ring(img, c, c, 0, 30, white)
    for angle in (90, 270, 180):
        bar(img, c, c, angle, 20, 108, 11, white)
    ring(img, c, c, 110, 114, (200, 200, 200), 0.6)  # a seam along the grip
    return img


def inside(poly, x, y):
    """Even-odd test of point (x, y) against a polygon."""
    hit = False
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def diamond():
    size = 128
    img = rgba_canvas(size)
    # A cut gem: a flat crown over a pointed pavilion, facets in three shades.
    crown = [(34, 30), (94, 30), (118, 54), (10, 54)]
    pavilion = [(10, 54), (118, 54), (64, 116)]
    facets = [([(34, 30), (64, 30), (50, 54)], 1.0), ([(64, 30), (94, 30), (78, 54)], 0.92),
              ([(10, 54), (64, 54), (64, 116)], 0.8), ([(64, 54), (118, 54), (64, 116)], 0.66)]
    samples = [(0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)]
    for y in range(size):
        for x in range(size):
            for poly, base in [(crown, 0.86), (pavilion, 0.74)]:
                cover = sum(inside(poly, x + sx, y + sy) for sx, sy in samples) / len(samples)
                if cover:
                    shade = base
                    for f, fs in facets:
                        if inside(f, x + 0.5, y + 0.5):
                            shade = fs
                    blend(img, x, y, (int(80 * shade), int(215 * shade), int(255 * shade)), cover)
    return img


def icon(size):
    """A rounded tile: evening sky, the road running to the horizon, the wheel in front."""
    img = rgba_canvas(size)
    k = size / 256
    top, horizon, sun = SKIES[3]
    grass = (70, 110, 60)
    radius = 40 * k
    road = [(128 * k, 120 * k), (136 * k, 120 * k), (236 * k, 256 * k), (28 * k, 256 * k)]
    samples = [(0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)]
    for y in range(size):
        for x in range(size):
            # Coverage of the tile's rounded corners.
            cx = min(max(x + 0.5, radius), size - radius)
            cy = min(max(y + 0.5, radius), size - radius)
            cover = min(radius - math.hypot(x + 0.5 - cx, y + 0.5 - cy) + 0.5, 1.0)
            if cover <= 0:
                continue
            if y < 120 * k:
                c = lerp(top, horizon, y / (120 * k))
                if math.hypot(x + 0.5 - 190 * k, y + 0.5 - 104 * k) < 22 * k:
                    c = sun
            else:
                c = lerp(grass, (grass[0] + 25, grass[1] + 30, grass[2] + 15), (y - 120 * k) / (136 * k))
                on_road = sum(inside(road, x + sx, y + sy) for sx, sy in samples) / len(samples)
                c = lerp(c, (80, 82, 88), on_road)
            blend(img, x, y, c, cover)
    c = size / 2
    dark = (25, 26, 30)
    ring(img, c, 168 * k, 70 * k, 86 * k, dark)
    ring(img, c, 168 * k, 0, 16 * k, dark)
    for angle in (90, 270, 180):
        bar(img, c, 168 * k, angle, 10 * k, 76 * k, 7 * k, dark)
    return img


def main():
    route = json.load(open(os.path.join(ROOT, "assets/world/route.json")))
    out = os.path.join(ROOT, "assets/sprites")
    os.makedirs(out, exist_ok=True)
    for i in range(len(route["cities"])):  # one per button: the start, then the cities before the last
        png(os.path.join(out, f"city_{i}.png"), picture(i))
    png(os.path.join(out, "gauge.png"), gauge(), 4)
    png(os.path.join(out, "wheel.png"), wheel(), 4)
    png(os.path.join(out, "diamond.png"), diamond(), 4)
    print(f"wrote {len(route['cities'])} city pictures, the gauge, the wheel and the diamond to {out}")
    for size in (48, 128, 256):
        folder = os.path.join(ROOT, "dist/icons", str(size))
        os.makedirs(folder, exist_ok=True)
        png(os.path.join(folder, "korvanta.png"), icon(size), 4)
    print("wrote the desktop icon to dist/icons/")


if __name__ == "__main__":
    main()
