#!/usr/bin/env python3
"""Draws assets/icon.png, the window icon: a pale eye with a slit pupil in a
blood-red ring, dripping, on a near-black tile. Plain Python (zlib) only."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from pngfile import encode_png  # noqa: E402

SIZE = 256
SS = 4  # samples per axis per pixel


def inside_rounded_square(x, y, r=0.18):
    dx, dy = max(abs(x) - (1 - r), 0), max(abs(y) - (1 - r), 0)
    return dx * dx + dy * dy <= r * r


def colour_at(x, y):
    """x, y in -1..1, y down. Returns (r, g, b, a) in 0..1."""
    if not inside_rounded_square(x, y):
        return (0, 0, 0, 0)
    d = math.hypot(x, y)
    # Tile: near black with a faint red glow towards the middle.
    glow = max(0.0, 1 - d / 1.2)
    base = (0.035 + 0.10 * glow ** 2, 0.02 + 0.01 * glow, 0.025 + 0.01 * glow, 1)
    # Ring, slightly uneven, with drips hanging from its lower half.
    ring_r = 0.66 + 0.015 * math.sin(7 * math.atan2(y, x))
    ring = abs(d - ring_r) < 0.075
    drip = False
    for cx, length, w in ((-0.32, 0.30, 0.045), (0.06, 0.42, 0.05), (0.38, 0.22, 0.04)):
        top = math.sqrt(max(ring_r ** 2 - cx ** 2, 0))
        if abs(x - cx) < w and top - 0.02 < y < top + length:
            drip = True
        if math.hypot(x - cx, y - (top + length)) < w * 1.35:
            drip = True
    if ring or drip:
        shade = 0.45 + 0.25 * (1 - abs(d - ring_r) / 0.075 if ring else 0.6)
        return (shade, 0.02, 0.03, 1)
    # Eye: an almond of two arcs, bone white darkening to its corners.
    ex, ey = x / 0.50, y / 0.27
    if ex * ex + (abs(ey) + 0.55 * ex * ex) ** 2 < 1 and abs(ex) < 1:
        pupil = abs(x) < 0.055 * (1 - (y / 0.25) ** 2) and abs(y) < 0.25
        if pupil:
            return (0.02, 0.0, 0.0, 1)
        iris = math.hypot(x, y) < 0.20
        if iris:
            t = math.hypot(x, y) / 0.20
            return (0.55 - 0.25 * t, 0.08, 0.05, 1)
        fade = 1 - 0.55 * min(1, abs(ex))
        return (0.80 * fade, 0.76 * fade, 0.66 * fade, 1)
    return base


def main():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = ((px + (sx + 0.5) / SS) / SIZE) * 2 - 1
                    y = ((py + (sy + 0.5) / SS) / SIZE) * 2 - 1
                    r, g, b, a = colour_at(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            a = acc[3] / n
            rgb = [c / acc[3] if acc[3] else 0 for c in acc[:3]]
            row += bytes(int(round(min(1, max(0, c)) * 255)) for c in rgb + [a])
        rows.append(bytes(row))

    Path(__file__).with_name("icon.png").write_bytes(encode_png(SIZE, SIZE, 4, b"".join(rows)))


if __name__ == "__main__":
    main()
