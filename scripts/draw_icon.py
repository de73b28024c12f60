"""Draws the window icon, a 24 x 24 picture in 16 colours: a drop of fluid with a thermometer
in it, cold blue at the top of the drop, warm at the bulb. Writes ui/calvoro.xpm, which the
program compiles in, and the same design as PNG at 24 x 24 and 48 x 48 in ui/icons/, which
`make install` and the package put in the icon theme. Run: python3 scripts/draw_icon.py
"""
import math
import struct
import zlib

SIZE = 24
PALETTE = {  # XPM key: colour
    " ": "None",
    ".": "#14213d",  # outline
    "a": "#1f4e9c",  # drop, deep
    "b": "#2f6fd0",
    "c": "#4f8fe6",
    "d": "#8fc1ff",  # drop, highlight
    "w": "#ffffff",  # thermometer glass
    "g": "#c9d3de",  # glass shade
    "r": "#d8342c",  # mercury
    "o": "#f08a24",  # mercury highlight
}


CX, CY, R, TIP = 12.0, 15.5, 7.5, 1.0  # the drop: a circle and a point above it


def in_drop(x, y):
    if (x - CX) ** 2 + (y - CY) ** 2 <= R * R:
        return True
    # The triangle from the point to where its tangents touch the circle.
    d = CY - TIP
    ty = CY - R * R / d
    tx = R * math.sqrt(1 - (R / d) ** 2)
    return TIP <= y <= ty and abs(x - CX) <= (y - TIP) * tx / (ty - TIP)


def in_glass(x, y):
    return (11 <= x <= 13 and 6 <= y <= 16) or math.hypot(x - 12, y - 17.5) <= 2.4


def pixel(px, py):
    """The colour key at a point of the 24 x 24 design."""
    if not in_drop(px, py):
        return " "
    neighbours = ((1, 0), (-1, 0), (0, 1), (0, -1))
    if any(not in_drop(px + dx, py + dy) for dx, dy in neighbours):
        return "."
    if in_glass(px, py):
        if py >= 11:
            return "o" if px < 12 and 15.5 < py < 17.5 else "r"
        return "w" if px < 12 else "g"
    if any(in_glass(px + dx, py + dy) for dx, dy in neighbours):
        return "."
    if math.hypot(px - 8.5, py - 12) < 2.2:
        return "d"
    depth = py + (px - 12) * 0.6
    return "c" if depth < 12 else "b" if depth < 18.5 else "a"


def write_png(path, scale):
    """The design sampled at the centre of each of its (24 * scale)^2 pixels, in RGBA."""
    size = SIZE * scale
    raw = b""
    for y in range(size):
        raw += b"\0"  # no filter
        for x in range(size):
            colour = PALETTE[pixel((x + 0.5) / scale, (y + 0.5) / scale)]
            raw += bytes(4) if colour == "None" else bytes.fromhex(colour[1:]) + b"\xff"

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
    open(path, "wb").write(png + chunk(b"IEND", b""))


rows = ["".join(pixel(x + 0.5, y + 0.5) for x in range(SIZE)) for y in range(SIZE)]
lines = ["/* XPM */", "static const char* const calvoro_xpm[] = {",
         f'"{SIZE} {SIZE} {len(PALETTE)} 1",']
lines += [f'"{k} c {v}",' for k, v in PALETTE.items()]
lines += [f'"{row}",' for row in rows[:-1]] + [f'"{rows[-1]}"', "};"]
open("ui/calvoro.xpm", "w").write("\n".join(lines) + "\n")
for scale in (1, 2):
    write_png(f"ui/icons/calvoro-{SIZE * scale}.png", scale)
print("\n".join(rows))
