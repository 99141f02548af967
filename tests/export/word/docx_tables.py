#!/usr/bin/python3
"""Prints the tables of DOCX files, wherever they stand: per file "file PATH", per table
"table ROWS GRIDCOLUMNS PLACE" (PLACE "framed" for a table positioned on the page, "flow" for one in
the text), per cell "cell ROW GRIDCOLUMN SPAN TEXT" (fields separated by tabs, the
text's white space collapsed)."""
import sys

import docx
from docx.oxml.ns import qn


def main(paths):
    for path in paths:
        print("file\t" + path)
        try:
            body = docx.Document(path).element.body
        except Exception as error:  # a file python-docx cannot open shows no tables
            print("error\t%s" % error)
            continue
        for table in body.iter(qn("w:tbl")):
            grid = table.find(qn("w:tblGrid"))
            rows = table.findall(qn("w:tr"))
            framed = table.find(qn("w:tblPr") + "/" + qn("w:tblpPr")) is not None
            print("table\t%d\t%d\t%s" % (len(rows), len(grid.findall(qn("w:gridCol"))) if grid is not None else 0,
                                         "framed" if framed else "flow"))
            for r, row in enumerate(rows):
                column = 0
                for cell in row.findall(qn("w:tc")):
                    span = cell.find(qn("w:tcPr") + "/" + qn("w:gridSpan"))
                    width = int(span.get(qn("w:val"))) if span is not None else 1
                    text = " ".join("".join(t.text or "" for t in cell.iter(qn("w:t"))).split())
                    print("cell\t%d\t%d\t%d\t%s" % (r, column, width, text))
                    column += width


if __name__ == "__main__":
    main(sys.argv[1:])
