#!/usr/bin/python3
"""Compares a saved .xlsx file with what the writer was given, read with openpyxl and from LibreOffice's
CSV export of each sheet. Usage: xlsx_check.py FILE.xlsx EXPECTED.jsonl CSV_DIR|-
Each expectation line is a JSON object: a cell (sheet, cell, type n/s/b/e/blank, value, fmt) or a sheet
(its state, merges, columns, rows, panes, zoom and page setup). Prints every mismatch as "mismatch: ...",
then "values: A of B" and "formats: C of D"."""
import csv
import json
import os
import re
import sys
import warnings

import openpyxl

warnings.simplefilter("ignore")
path, expected_path, csv_dir = sys.argv[1:4]
book = openpyxl.load_workbook(path)
tally = {"values": [0, 0], "formats": [0, 0]}


def check(kind, agree, what):
    tally[kind][1] += 1
    if agree:
        tally[kind][0] += 1
    else:
        print("mismatch:", what)


def decoded(text):
    """openpyxl decodes _x005F_ but leaves the escapes of control characters such as _x000D_: decode those."""
    if not isinstance(text, str):
        return text
    return re.sub(r"_x00([01][0-9A-Fa-f])_", lambda m: chr(int(m.group(1), 16)), text)


def colour(c):
    if c is None:
        return "none"
    if c.type == "rgb":
        return "rgb:" + str(c.rgb)
    if c.type == "theme":
        return "theme:%d" % c.theme
    if c.type == "indexed":
        return "indexed:%d" % c.indexed
    return str(c.type)


def formats_of(c):
    f, a, b, fill = c.font, c.alignment, c.border, c.fill
    return {"name": f.name, "sz": f.sz, "b": f.b, "i": f.i, "u": f.u, "color": colour(f.color),
            "fill": getattr(fill, "patternType", None) or getattr(fill, "type", None),
            "fg": colour(getattr(fill, "fgColor", None)), "left": b.left.style, "leftcolor": colour(b.left.color),
            "fmt": c.number_format, "h": a.horizontal, "v": a.vertical, "rot": a.textRotation, "wrap": a.wrap_text,
            "indent": a.indent}


csv_sheets = {}
if csv_dir != "-":
    stem = os.path.splitext(os.path.basename(path))[0] + "-"
    for name in os.listdir(csv_dir):
        if name.startswith(stem) and name.endswith(".csv"):
            with open(os.path.join(csv_dir, name), encoding="utf-8", newline="") as f:
                csv_sheets[name[len(stem):-4]] = list(csv.reader(f))


def csv_text(sheet, row, col):
    rows = csv_sheets.get(sheet)
    if rows is None:
        return None
    if row >= len(rows) or col >= len(rows[row]):
        return ""
    return rows[row][col]


def csv_agrees(expected, shown):
    kind, value = expected["type"], expected.get("value")
    if kind == "n":
        try:
            return float(shown) == float("%.15g" % value)
        except ValueError:
            return False
    if kind == "b":
        return shown == ("TRUE" if value else "FALSE")
    if kind == "e":
        return shown == value
    if kind == "blank":
        return shown == ""
    return shown == value.replace("\r\n", "\n")


TYPES = {"n": "n", "s": "s", "b": "b", "e": "e", "blank": "n"}
for line in open(expected_path, encoding="utf-8"):
    item = json.loads(line)
    ws = book[item["sheet"]]
    if item["kind"] == "cell":
        c = ws[item["cell"]]
        kind, value = item["type"], item.get("value")
        want = None if kind == "blank" else (bool(value) if kind == "b" else value)
        got = decoded(c.value)
        check("values", got == want and type(got) == type(want) or (kind == "n" and got == want and not isinstance(got, bool)),
              "%s!%s value %r, not %r" % (item["sheet"], item["cell"], got, want))
        check("values", c.data_type == TYPES[kind], "%s!%s type %s, not %s" % (item["sheet"], item["cell"], c.data_type, kind))
        if csv_dir != "-":
            row, col = c.row - 1, c.column - 1
            shown = csv_text(item["sheet"], row, col)
            check("values", shown is not None and csv_agrees(item, shown),
                  "%s!%s csv %r, not %r" % (item["sheet"], item["cell"], shown, value))
        got_formats = formats_of(c)
        for key, want in item.get("fmt", {}).items():
            check("formats", str(got_formats[key]) == str(want),
                  "%s!%s %s %r, not %r" % (item["sheet"], item["cell"], key, got_formats[key], want))
        continue
    name = item["sheet"]
    check("formats", ws.sheet_state == item["state"], "%s state %s" % (name, ws.sheet_state))
    if csv_dir != "-":
        check("values", name in csv_sheets, "%s has no CSV" % name)
    check("formats", sorted(str(r) for r in ws.merged_cells.ranges) == sorted(item["merged"]),
          "%s merged %s" % (name, ws.merged_cells.ranges))
    for letter, (width, hidden, level) in item["cols"].items():
        d = ws.column_dimensions[letter]
        check("formats", abs((d.width or 0) - width) < 1 / 256 and bool(d.hidden) == hidden and d.outline_level == level,
              "%s col %s %s %s %s" % (name, letter, d.width, d.hidden, d.outline_level))
    for row, (height, hidden, level) in item["rows"].items():
        d = ws.row_dimensions[int(row)]
        check("formats", (d.height or 0) == height and bool(d.hidden) == hidden and d.outline_level == level,
              "%s row %s %s %s %s" % (name, row, d.height, d.hidden, d.outline_level))
    check("formats", ws.freeze_panes == item["freeze"], "%s freeze %s" % (name, ws.freeze_panes))
    check("formats", (ws.sheet_view.zoomScale or 100) == item["zoom"], "%s zoom %s" % (name, ws.sheet_view.zoomScale))
    ps, m = ws.page_setup, ws.page_margins
    check("formats", ps.orientation == item["orientation"], "%s orientation %s" % (name, ps.orientation))
    check("formats", [m.left, m.right, m.top, m.bottom, m.header, m.footer] == item["margins"], "%s margins" % name)
    check("formats", [int(ps.fitToWidth or 1), int(ps.fitToHeight or 1)] == item["fit"],
          "%s fit %s %s" % (name, ps.fitToWidth, ps.fitToHeight))
    check("formats", (ws.oddHeader.center.text or "") == item["header"], "%s header %r" % (name, ws.oddHeader.center.text))
    check("formats", (ws.oddFooter.center.text or "") == item["footer"], "%s footer %r" % (name, ws.oddFooter.center.text))

print("values: %d of %d" % tuple(tally["values"]))
print("formats: %d of %d" % tuple(tally["formats"]))
