"""Renders Calvoro's icon from its one SVG source: the PNGs of the icon theme with librsvg's
rsvg-convert, and the window's own icon, 24 x 24 pixels in 16 colours, as the XPM that the
program compiles in, reduced with Pillow to the colours that the drawing names.
Run by the build: render_icons.py SVG OUTPUT-FOLDER SIZE..."""
import io
import os
import re
import subprocess
import sys

from PIL import Image

svg, out, sizes = sys.argv[1], sys.argv[2], [int(s) for s in sys.argv[3:]]
os.makedirs(out, exist_ok=True)
for size in sizes:
    subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size), "--output",
                    os.path.join(out, f"calvoro-{size}.png"), svg], check=True)

# The window icon: pixels at least half covered are drawn, each in the nearest of the colours
# that the drawing names; the rest are transparent.
with open(svg) as source:
    drawing = source.read()
named = list(dict.fromkeys(re.findall(r'"#([0-9a-fA-F]{6})"', drawing)))
if not 1 <= len(named) <= 15:
    sys.exit(f"render_icons: the drawing names {len(named)} colours; the window icon takes 1 to 15")
# Sixteen colours have no room for the blends of smoothed edges: the window icon is rendered
# with crisp ones.
crisp = drawing.replace("<svg ", '<svg shape-rendering="crispEdges" ', 1)
rendered = Image.open(io.BytesIO(subprocess.run(
    ["rsvg-convert", "--width", "24", "--height", "24"], input=crisp.encode(),
    capture_output=True, check=True).stdout)).convert("RGBA")
shown = [a >= 128 for a in rendered.getchannel("A").getdata()]
choice = Image.new("P", (1, 1))
choice.putpalette([int(c[i:i + 2], 16) for c in named for i in (0, 2, 4)])
indexed = rendered.convert("RGB").quantize(palette=choice, dither=Image.Dither.NONE)
palette = choice.getpalette()
keys = "abcdefghijklmno"
width, height = indexed.size
pixels = list(indexed.getdata())
rows = ["".join(keys[pixels[y * width + x]] if shown[y * width + x] else " " for x in range(width))
        for y in range(height)]
colours = ['"  c None",'] + [f'"{keys[i]} c #{c.lower()}",' for i, c in enumerate(named)]
lines = ["/* XPM */", "static const char* const calvoro_xpm[] = {",
         f'"{width} {height} {len(colours)} 1",', *colours]
lines += [f'"{row}",' for row in rows[:-1]] + [f'"{rows[-1]}"', "};"]
with open(os.path.join(out, "calvoro.xpm"), "w") as xpm:
    xpm.write("\n".join(lines) + "\n")
