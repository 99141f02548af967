#!/usr/bin/python3
"""Prints what an outside reader finds in a workbook, one fact a line, for the workbook object's ground
truth. Usage: xlsfile_facts.py xlsx|xls|drawings FILE [CSV_DIR];
drawings gives the pictures and comments of an .xlsx. With a CSV folder, LibreOffice's CSV of every
sheet ("FILE-SHEET.csv") is printed as csv facts."""
import csv
import datetime
import os
import sys
import warnings

warnings.simplefilter("ignore")
kind, path = sys.argv[1], sys.argv[2]


def number(v):
    return "%.15g" % v


def xlsx_facts():
    import openpyxl
    from openpyxl.utils import get_column_letter
    book = openpyxl.load_workbook(path)
    for ws in book.worksheets:
        s = ws.title
        yield "sheet %s" % s
        for row in ws.iter_rows():
            for c in row:
                if c.value is None:
                    continue
                v = c.value
                if isinstance(v, bool):
                    text = str(v)
                elif isinstance(v, datetime.datetime):
                    text = v.isoformat()
                elif isinstance(v, (int, float)):
                    text = number(v)
                else:
                    text = str(v)
                f, fill, b = c.font, c.fill, c.border
                yield "value %s!%s %s %s" % (s, c.coordinate, c.data_type, text)
                yield "format %s!%s %s" % (s, c.coordinate, c.number_format)
                yield "font %s!%s %s %s %s %s" % (s, c.coordinate, f.name, number(f.sz), bool(f.b), bool(f.i))
                fg = fill.fgColor.rgb if fill.patternType and fill.fgColor.type == "rgb" else "-"
                yield "fill %s!%s %s %s" % (s, c.coordinate, fill.patternType, fg)
                yield "border %s!%s %s" % (s, c.coordinate, b.bottom.style)
        for r in sorted(str(m) for m in ws.merged_cells.ranges):
            yield "merge %s %s" % (s, r)
        for letter, dim in ws.column_dimensions.items():
            if dim.width and dim.customWidth:
                yield "width %s %s %s" % (s, letter, round(dim.width * 256))
        for r, dim in ws.row_dimensions.items():
            if dim.height:
                yield "height %s %d %s" % (s, r, number(dim.height))
        for b in ws.row_breaks.brk:
            yield "break row %s %d" % (s, b.id)
        for b in ws.col_breaks.brk:
            yield "break col %s %d" % (s, b.id)
        tab = ws.sheet_properties.tabColor
        if tab is not None:
            yield "tab %s %s" % (s, tab.rgb)
        yield "gridlines %s %s" % (s, ws.sheet_view.showGridLines is not False)
        header = ws.oddHeader.center.text or ""
        yield "print %s %s %s %s %s" % (s, bool(ws.print_options.gridLines), ws.page_setup.orientation,
                                         ws.page_setup.paperSize, header)
    if book.loaded_theme:
        import re
        m = re.search(rb"<a:accent1>\s*<a:srgbClr val=\"([0-9A-Fa-f]{6})\"", book.loaded_theme)
        if m:
            yield "theme accent1 %s" % m.group(1).decode().upper()


def xls_facts():
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    for ws in book.sheets():
        s = ws.name
        yield "sheet %s" % s
        for r in range(ws.nrows):
            for col in range(ws.ncols):
                c = ws.cell(r, col)
                if c.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                name = xlrd.formula.cellname(r, col)
                value = c.value if c.ctype == xlrd.XL_CELL_TEXT else number(c.value)
                yield "value %s!%s %d %s" % (s, name, c.ctype, value)
                xf = book.xf_list[c.xf_index]
                yield "format %s!%s %s" % (s, name, book.format_map[xf.format_key].format_str)
        for r1, r2, c1, c2 in sorted(ws.merged_cells):
            yield "merge %s %d %d %d %d" % (s, r1, r2, c1, c2)
        for col, info in sorted(ws.colinfo_map.items()):
            yield "width %s %d %d" % (s, col, info.width)
        for row, first, last in ws.horizontal_page_breaks:
            yield "break row %s %d" % (s, row)
        for col, first, last in ws.vertical_page_breaks:
            yield "break col %s %d" % (s, col)
        yield "gridlines %s %d" % (s, ws.show_grid_lines)
        for (r, col), note in sorted(ws.cell_note_map.items()):
            yield "note %s!%s %s %s" % (s, xlrd.formula.cellname(r, col), note.author, note.text)


def drawing_facts():
    import openpyxl
    book = openpyxl.load_workbook(path)
    for ws in book.worksheets:
        for image in ws._images:
            start = image.anchor._from
            yield "picture %s %d %d" % (ws.title, start.row, start.col)
        for row in ws.iter_rows():
            for c in row:
                if c.comment is not None:
                    yield "comment %s!%s %s" % (ws.title, c.coordinate, c.comment.text)


def csv_facts(folder):
    stem = os.path.splitext(os.path.basename(path))[0] + "-"
    for name in sorted(os.listdir(folder)):
        if not (name.startswith(stem) and name.endswith(".csv")):
            continue
        sheet = name[len(stem):-4]
        with open(os.path.join(folder, name), newline="", encoding="utf-8") as f:
            for r, row in enumerate(csv.reader(f), 1):
                for c, text in enumerate(row, 1):
                    if text != "":
                        yield "csv %s %d %d %s" % (sheet, r, c, text)


readers = {"xlsx": xlsx_facts, "xls": xls_facts, "drawings": drawing_facts}
for fact in readers[kind]():
    print(fact.replace("\n", "\\n"))
if len(sys.argv) > 3:
    for fact in csv_facts(sys.argv[3]):
        print(fact.replace("\n", "\\n"))
