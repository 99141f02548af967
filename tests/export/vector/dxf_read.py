#!/usr/bin/python3
"""Reads DXF drawings with ezdxf and prints one JSON line per drawing: whether it loads, its audit,
version, units, entity counts, texts with their insertion points, layers and image files."""
import json
import sys
from collections import Counter

import ezdxf
from ezdxf import recover


def describe(path):
    result = {"file": path, "ok": False}
    try:
        with open(path, "rb") as fh:
            data = fh.read()
        result["ascii"] = all(b < 128 for b in data)
        doc, auditor = recover.readfile(path)
    except Exception as error:  # noqa: BLE001 - every failure is a finding
        result["error"] = str(error)
        return result
    result["ok"] = True
    result["recover_errors"] = [str(e.message) for e in auditor.errors]
    audit = doc.audit()
    result["audit_errors"] = [str(e.message) for e in audit.errors]
    result["version"] = doc.dxfversion
    result["insunits"] = doc.header.get("$INSUNITS", 0)
    msp = doc.modelspace()
    result["types"] = dict(Counter(e.dxftype() for e in msp))
    texts = []
    for e in msp:
        if e.dxftype() == "TEXT":
            texts.append([e.dxf.text, e.dxf.insert.x, e.dxf.insert.y, "TEXT", e.dxf.layer])
        elif e.dxftype() == "MTEXT":
            texts.append([e.plain_text(), e.dxf.insert.x, e.dxf.insert.y, "MTEXT", e.dxf.layer])
    result["texts"] = texts
    result["layers"] = [[layer.dxf.name, layer.dxf.color] for layer in doc.layers]
    result["images"] = [img.image_def.dxf.filename for img in msp.query("IMAGE") if img.image_def]
    lines = []
    for e in msp:
        if e.dxftype() in ("LINE", "LWPOLYLINE", "POLYLINE", "HATCH", "INSERT", "CIRCLE", "SPLINE"):
            lines.append([e.dxftype(), e.dxf.layer, e.dxf.get("color", 256), e.dxf.get("lineweight", -1)])
    result["graphics"] = lines
    return result


for name in sys.argv[1:]:
    print(json.dumps(describe(name)), flush=True)
