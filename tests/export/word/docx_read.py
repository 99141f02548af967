#!/usr/bin/python3
"""python-docx as the reader of the Word export's files. Prints for each file "file NAME", then one
line per record, fields separated by tabs (tabs and line breaks in texts escaped as \\t and \\n):
  body TEXT, box TEXT (a paragraph in a text box), cell TEXT (a paragraph in a table cell outside text
  boxes), path TEXT (a text path's string),
  section WIDTH HEIGHT (EMU; a section that starts a page), continuous WIDTH HEIGHT (a section that goes on
  on the page, such as one of columns), run TEXT BOLD ITALIC SIZE (0/1, points, 0 when unset; body and text
  boxes), picture NAME WIDTH HEIGHT (media parts; 0 x 0 when no PNG), imagedata COUNT, error TEXT.
Usage: docx_read.py FILE...
"""
import os
import struct
import sys
import zipfile

import docx
from docx.enum.section import WD_SECTION
from docx.oxml.ns import qn
from docx.text.paragraph import Paragraph

VML_TEXTPATH = "{urn:schemas-microsoft-com:vml}textpath"
VML_IMAGEDATA = "{urn:schemas-microsoft-com:vml}imagedata"


def paragraph_text(element):
    """The text of a paragraph's runs, those in hyperlinks included (python-docx 0.8.11 leaves them
    out of Paragraph.text), without the paragraphs of text boxes anchored in it."""
    parts = []
    for child in element:
        if child.tag == qn("w:txbxContent"):
            continue
        if child.tag == qn("w:t"):
            parts.append(child.text or "")
        elif child.tag == qn("w:tab"):
            parts.append("\t")
        elif child.tag in (qn("w:br"), qn("w:cr")):
            parts.append("\n")
        else:
            parts.append(paragraph_text(child))
    return "".join(parts)


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return list(struct.unpack(">II", data[16:24]))


def read(name):
    document = docx.Document(name)
    body = document.element.body
    boxes = [Paragraph(p, document) for box in body.iter(qn("w:txbxContent")) for p in box.iter(qn("w:p"))]
    runs = []
    for paragraph in list(document.paragraphs) + boxes:
        for run in paragraph.runs:
            size = run.font.size.pt if run.font.size is not None else None
            runs.append([run.text, bool(run.bold), bool(run.italic), size])
    pictures = []
    with zipfile.ZipFile(name) as package:
        for info in package.infolist():
            if info.filename.startswith("word/media/"):
                size = png_size(package.read(info.filename))
                pictures.append([info.filename, size[0] if size else 0, size[1] if size else 0])
    records = [["body", paragraph_text(p._p)] for p in document.paragraphs]
    records += [["box", paragraph_text(p._p)] for p in boxes]
    records += [["cell", paragraph_text(p)] for table in body.iter(qn("w:tbl"))
                if not any(a.tag == qn("w:txbxContent") for a in table.iterancestors()) for p in table.iter(qn("w:p"))]
    records += [["path", e.get("string", "")] for e in body.iter(VML_TEXTPATH)]
    records += [["section" if s.start_type != WD_SECTION.CONTINUOUS else "continuous", s.page_width, s.page_height]
                for s in document.sections]
    records += [["run"] + r for r in runs]
    records += [["picture"] + p for p in pictures]
    records.append(["imagedata", sum(1 for _ in body.iter(VML_IMAGEDATA))])
    return records


def field(value):
    if isinstance(value, bool):
        return "1" if value else "0"
    if value is None:
        return "0"
    return str(value).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


if __name__ == "__main__":
    for file in sys.argv[1:]:
        print("file " + os.path.basename(file))
        try:
            records = read(file)
        except Exception as error:  # a file python-docx cannot open
            records = [["error", error]]
        for record in records:
            print("\t".join(field(v) for v in record))
