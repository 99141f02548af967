"""Checks the drawings of a saved .xlsx against the expected objects.

Usage: xlsx_drawing_check.py BOOK.xlsx EXPECTED.jsonl BOOK.ods|-

Each line of EXPECTED is one object: sheet, kind ("picture", "shape" or "group"), name, anchor ("two" or
"one"), from and to [col, colOff, row, rowOff], end_cell (whether LibreOffice keeps the end cell: objects
that move and size with their cells); pictures add width and height in
pixels, shapes the path commands LibreOffice should give (text boxes their text), groups their child count. openpyxl gives the
pictures with their anchors and pixel sizes; the content.xml of LibreOffice's .ods conversion gives every
object by name with its end cell, path and group. Prints one line per mismatch and
"drawings: N of M objects agree".
"""
import json
import re
import sys
import xml.etree.ElementTree as ET
import zipfile

import openpyxl

DRAW = "{urn:oasis:names:tc:opendocument:xmlns:drawing:1.0}"
TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"


def column_letter(index):
    letters = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        letters = chr(65 + rest) + letters
    return letters


def marker(m):
    return [m.col, m.colOff, m.row, m.rowOff]


def openpyxl_pictures(book):
    return {ws.title: list(ws._images) for ws in book.worksheets}


def libreoffice_objects(path):
    found = {}
    if path == "-":
        return None
    root = ET.fromstring(zipfile.ZipFile(path).read("content.xml"))
    for table in root.iter(TABLE + "table"):
        sheet = table.get(TABLE + "name")
        objects = {}
        for frame in table.iter(DRAW + "frame"):
            if frame.find(DRAW + "image") is not None:
                objects[frame.get(DRAW + "name")] = {"kind": "picture", "end": frame.get(TABLE + "end-cell-address")}
        for group in table.iter(DRAW + "g"):
            objects[group.get(DRAW + "name")] = {"kind": "group", "children": len(group.findall(DRAW + "custom-shape")),
                                                 "end": group.get(TABLE + "end-cell-address")}
        for shape in table.iter(DRAW + "custom-shape"):
            geometry = shape.find(DRAW + "enhanced-geometry")
            path = geometry.get(DRAW + "enhanced-path", "") if geometry is not None else ""
            text = "\n".join("".join(p.itertext()) for p in shape.iter(TEXT + "p"))
            objects[shape.get(DRAW + "name")] = {"kind": "shape", "end": shape.get(TABLE + "end-cell-address"),
                                                 "path": re.sub(r"(.)\1+", r"\1", "".join(re.findall(r"[MLCZN]", path))),
                                                 "text": text}
        found[sheet] = objects
    return found


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    pictures = openpyxl_pictures(book)
    libre = libreoffice_objects(sys.argv[3])
    expected = [json.loads(line) for line in open(sys.argv[2], encoding="utf-8")]
    agree = 0
    for item in expected:
        problems = []
        sheet = item["sheet"]
        if item["kind"] == "picture":
            # openpyxl lists pictures by anchor kind; every object of a sheet starts in a cell of its own.
            at = [img for img in pictures.get(sheet, [])
                  if [img.anchor._from.col, img.anchor._from.row] == [item["from"][0], item["from"][2]]]
            if len(at) != 1:
                problems.append("openpyxl has %d pictures at the start cell" % len(at))
            else:
                image = at[0]
                anchor = image.anchor
                if marker(anchor._from) != item["from"]:
                    problems.append("from %s" % marker(anchor._from))
                wanted = "TwoCellAnchor" if item["anchor"] == "two" else "OneCellAnchor"
                if type(anchor).__name__ != wanted:
                    problems.append("anchor %s" % type(anchor).__name__)
                elif item["anchor"] == "two" and marker(anchor.to) != item["to"]:
                    problems.append("to %s" % marker(anchor.to))
                if [image.width, image.height] != [item["width"], item["height"]]:
                    problems.append("size %s" % [image.width, image.height])
        if libre is not None:
            got = libre.get(sheet, {}).get(item["name"])
            if got is None:
                problems.append("LibreOffice has no object")
            else:
                if got["kind"] != item["kind"]:
                    problems.append("LibreOffice kind %s" % got["kind"])
                end = got["end"].split(".")[-1] if got["end"] else None
                want = (column_letter(item["to"][0]) + str(item["to"][2] + 1)) if item["end_cell"] else None
                if item["kind"] != "group" and end != want:
                    problems.append("end cell %s, not %s" % (end, want))
                # LibreOffice gives a run of one command as one letter with several point sets.
                if item["kind"] == "shape" and got["path"] != re.sub(r"(.)\1+", r"\1", item["path"]):
                    problems.append("path %s, not %s" % (got["path"], item["path"]))
                if "text" in item and got["text"] != item["text"]:
                    problems.append("text %r" % got["text"])
                if item["kind"] == "group" and got["children"] != item["children"]:
                    problems.append("group of %d" % got["children"])
        if problems:
            print("mismatch: %s %s: %s" % (sheet, item["name"], "; ".join(problems)))
        else:
            agree += 1
    print("drawings: %d of %d objects agree" % (agree, len(expected)))


main()
