#!/usr/bin/env python3
"""Grey-box textures of the House: worn wood floor, stained wallpaper,
cracked plaster ceiling and a dark door, as 256 x 256 PNGs in house/.
Plain Python (zlib only), seeded, so a rerun writes the same files."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools"))
from pngfile import write_png  # noqa: E402

SIZE = 256
HERE = os.path.dirname(os.path.abspath(__file__))


def write_rgb(path, pixels, w, h):
    write_png(path, w, h, 3, b"".join(b"\x00" + bytes(pixels[y * w * 3:(y + 1) * w * 3]) for y in range(h)))


def hash2(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, period, seed):
    """Tileable lattice noise in 0..1 with `period` cells across the texture."""
    fx, fy = x * period / SIZE, y * period / SIZE
    x0, y0 = int(math.floor(fx)), int(math.floor(fy))
    tx, ty = fx - x0, fy - y0
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
    def h(i, j):
        return hash2(i % period, j % period, seed)
    a = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * tx
    b = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * tx
    return a + (b - a) * ty


def fbm(x, y, seed, base=4, octaves=4):
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += value_noise(x, y, base << o, seed + o) * amp
        norm += amp
        amp *= 0.5
    return total / norm


def clamp(v):
    return max(0, min(255, int(v)))


def make(name, shade):
    px = []
    for y in range(SIZE):
        for x in range(SIZE):
            r, g, b = shade(x, y)
            px += [clamp(r * 255), clamp(g * 255), clamp(b * 255)]
    write_rgb(os.path.join(HERE, "house", name + ".png"), px, SIZE, SIZE)


def wood(x, y, dark=1.0, seed=1):
    plank = y // 32
    tone = 0.75 + 0.35 * hash2(plank, 0, seed)
    offset = int(hash2(plank, 1, seed) * SIZE)
    grain = fbm((x + offset) % SIZE, (y * 6) % SIZE, seed + 10, base=2, octaves=3)
    streak = 0.85 + 0.3 * math.sin((x + offset) * 0.05 + grain * 9)
    wear = fbm(x, y, seed + 20, base=4)
    v = tone * (0.55 + 0.45 * streak * grain) * (0.8 + 0.35 * wear) * dark
    if y % 32 in (0, 1):
        v *= 0.35  # seam
    if (x + offset) % SIZE < 2:
        v *= 0.45  # plank end
    return 0.42 * v, 0.29 * v, 0.18 * v


def wallpaper(x, y):
    stripe = 0.9 + 0.1 * math.copysign(1, math.sin(x * 2 * math.pi / 32))
    flower = 0.93 + 0.07 * math.sin(x * 0.4) * math.sin(y * 0.4)
    grime = fbm(x, y, 5, base=3, octaves=5)
    stain = max(0.0, fbm(x, y, 9, base=2, octaves=3) - 0.55) * 2.2
    drip = max(0.0, value_noise(x, 0, 24, 3) - 0.7) * (y / SIZE) * 2.5
    v = stripe * flower * (0.7 + 0.4 * grime) * (1 - 0.6 * stain) * (1 - 0.5 * drip)
    return 0.46 * v, 0.44 * v, 0.36 * v


def plaster(x, y):
    n = fbm(x, y, 30, base=6, octaves=5)
    stain = max(0.0, fbm(x, y, 31, base=2, octaves=3) - 0.5) * 2
    crack = abs(fbm(x, y, 40, base=3, octaves=4) - 0.5) < 0.008
    v = (0.75 + 0.3 * n) * (1 - 0.45 * stain) * (0.4 if crack else 1)
    return 0.42 * v, 0.41 * v, 0.39 * v


def door(x, y):
    r, g, b = wood(y, x, dark=0.6, seed=7)
    inset = 24 <= x % 128 <= 104 and (20 <= y <= 116 or 140 <= y <= 236)
    edge = (x % 128 in (24, 25, 103, 104)) or (y in (20, 21, 115, 116, 140, 141, 235, 236))
    k = 0.55 if edge else (0.9 if inset else 1)
    return r * k, g * k, b * k


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "house"), exist_ok=True)
    make("wood_floor", wood)
    make("wallpaper", wallpaper)
    make("plaster", plaster)
    make("door", door)
