#!/usr/bin/python3
"""Renders a DXF drawing without its texts and images, as ezdxf's drawing add-on draws it with
matplotlib, on a white page of the given size in millimetres at 72 dpi, and writes a binary PPM.
   dxf_render.py DRAWING OUT.ppm WIDTH_MM HEIGHT_MM [HATCH_ONLY]"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from PIL import Image  # noqa: E402
from ezdxf import recover  # noqa: E402
from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402

path, out, width_mm, height_mm = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
hatch_only = len(sys.argv) > 5 and sys.argv[5] == "1"
doc, _ = recover.readfile(path)
msp = doc.modelspace()
left_out = {"TEXT", "MTEXT", "IMAGE"}
fig = plt.figure(figsize=(width_mm / 25.4, height_mm / 25.4), dpi=72)
ax = fig.add_axes([0, 0, 1, 1])
ctx = RenderContext(doc)
ctx.set_current_layout(msp)
ctx.current_layout_properties.set_colors("#ffffff")
frontend = Frontend(ctx, MatplotlibBackend(ax))
frontend.draw_entities(e for e in msp if e.dxftype() not in left_out and (not hatch_only or e.dxftype() == "HATCH"))
# Like a PDF renderer, a fill touches every pixel it covers a part of: thin fills stay visible.
for patch in ax.patches:
    patch.set_linewidth(0.7)
    patch.set_edgecolor(patch.get_facecolor())
ax.set_xlim(0, width_mm)
ax.set_ylim(0, height_mm)
ax.set_axis_off()
ax.set_facecolor("white")
fig.patch.set_facecolor("white")
png = out + ".png"
fig.savefig(png, dpi=72, facecolor="white")
Image.open(png).convert("RGB").save(out, format="PPM")
