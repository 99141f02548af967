#!/usr/bin/python3
"""Prints what python-docx reads from DOCX files, one value per line, for comparison with the model.

Usage: docx_values.py FILE...
Per file: "file <name>", then "paragraph", "run", "section", "core" and "table"/"cell" lines with
tab-separated fields; white space inside texts collapsed to single spaces.
"""
import os
import sys

import docx


def clean(text):
    return " ".join((text or "").split())


def flag(value, letter):
    return letter if value not in (None, False) else "-"


def main(paths):
    for path in paths:
        document = docx.Document(path)
        print("file", os.path.basename(path))
        for index, paragraph in enumerate(document.paragraphs):
            print("paragraph", index, clean(paragraph.text), sep="\t")
            for run in paragraph.runs:
                if not clean(run.text):
                    continue
                size = run.font.size
                print("run", index, clean(run.text),
                      flag(run.bold, "B") + flag(run.italic, "I") + flag(run.underline, "U"),
                      "None" if size is None else int(size), run.font.name or "None", sep="\t")
        for section in document.sections:
            print("section", int(section.page_width), int(section.page_height), int(section.orientation),
                  int(section.left_margin), int(section.right_margin), int(section.top_margin),
                  int(section.bottom_margin), sep="\t")
        print("core", clean(document.core_properties.title), clean(document.core_properties.author), sep="\t")
        for index, table in enumerate(document.tables):
            print("table", index, len(table.rows), len(table.columns), sep="\t")
            for r, row in enumerate(table.rows):
                print("cells", index, r, "|".join(clean(cell.text) for cell in row.cells), sep="\t")


if __name__ == "__main__":
    main(sys.argv[1:])
