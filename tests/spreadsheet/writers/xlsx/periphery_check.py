#!/usr/bin/python3
"""Reads an .xlsx with comments and form controls through openpyxl, and LibreOffice's .ods of it.

Usage: periphery_check.py XLSX ODS EXPECTED_JSON
EXPECTED_JSON: {"comments": [[cell, text, author], ...], "controls": {"form:checkbox": n, ...}}
Prints one line per disagreement, then "periphery: N of M agree".
"""
import json
import sys
import warnings
import xml.etree.ElementTree as ET
import zipfile

import openpyxl

xlsx_path, ods_path, expected_path = sys.argv[1:4]
with open(expected_path, encoding="utf-8") as f:
    expected = json.load(f)
agree = total = 0


def check(ok, what):
    global agree, total
    total += 1
    if ok:
        agree += 1
    else:
        print("differs:", what)


with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    sheet = openpyxl.load_workbook(xlsx_path).active
for cell, text, author in expected["comments"]:
    comment = sheet[cell].comment
    check(comment is not None and comment.text == text, f"openpyxl {cell} text {comment and comment.text!r}")
    check(comment is not None and comment.author == author, f"openpyxl {cell} author {comment and comment.author!r}")

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "form": "urn:oasis:names:tc:opendocument:xmlns:form:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}
with zipfile.ZipFile(ods_path) as ods:
    content = ET.fromstring(ods.read("content.xml"))
annotations = content.findall(".//office:annotation", NS)
check(len(annotations) == len(expected["comments"]), f"LibreOffice annotations {len(annotations)}")
texts = sorted("".join(p.itertext()) for a in annotations for p in a.findall("text:p", NS))
check(texts == sorted(text for _, text, _ in expected["comments"]), f"LibreOffice annotation texts {texts}")
controls = content.findall(".//draw:control", NS)
for kind, count in expected["controls"].items():
    found = content.findall(".//" + kind, NS)
    check(len(found) == count, f"LibreOffice {kind} {len(found)}")
check(len(controls) == sum(expected["controls"].values()), f"LibreOffice draw:control {len(controls)}")
print(f"periphery: {agree} of {total} agree")
