# python-docx as a reference for the Word readers.
#   text FILE...  prints "file NAME" and then the text of each body paragraph, tabs and breaks escaped
#   write FILE    writes a document with paragraphs, bold, italic and sized runs, a table and a landscape section
import os
import sys

import docx
from docx.enum.section import WD_ORIENT
from docx.shared import Pt


def escaped(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def print_texts(files):
    for name in files:
        print("file " + os.path.basename(name))
        for paragraph in docx.Document(name).paragraphs:
            print("paragraph " + escaped(paragraph.text))


def write(name):
    document = docx.Document()
    document.add_heading("Written by python-docx", level=1)
    paragraph = document.add_paragraph("Plain, ")
    paragraph.add_run("bold").bold = True
    paragraph.add_run(", ")
    paragraph.add_run("italic").italic = True
    paragraph.add_run(" and ")
    paragraph.add_run("large").font.size = Pt(16)
    paragraph.add_run(" runs.")
    document.add_paragraph("Umlauts: \u00e4\u00f6\u00fc \u00df, and a tab\there.")
    table = document.add_table(rows=2, cols=2)
    for row in range(2):
        for column in range(2):
            table.cell(row, column).text = "cell %d %d" % (row, column)
    document.add_paragraph("After the table.")
    section = document.add_section()
    section.orientation = WD_ORIENT.LANDSCAPE
    section.page_width, section.page_height = section.page_height, section.page_width
    document.add_paragraph("On a landscape page.")
    document.save(name)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        print_texts(sys.argv[2:])
