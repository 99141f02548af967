"""Prints what spreadsheet readers see of a workbook, one record a line, fields split at tabs.

An .xlsx is read with openpyxl, an .xls with xlrd and olefile. With --open FILE... it prints only
"open NAME SHEETS" (the number of sheets) or "error NAME MESSAGE" for each file. Records: title, comment, active (the
active sheet), sheet, merge (sheet, first row, first column, last row, last column, from 1) and cell
(sheet, row, column, kind "n" or "s", value, number format), each followed by border (sheet, row,
column, and one digit per side left, top, right, bottom: 1 where a line is drawn) and font (sheet, row,
column, the size in points of the cell's own font); line breaks in values are written as \\n.
"""
import sys


def clean(value):
    return str(value).replace("\\", "\\\\").replace("\n", "\\n").replace("\t", " ")


def number(value):
    return repr(float(value)) if isinstance(value, float) else str(value)


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils.cell import range_boundaries
    book = openpyxl.load_workbook(path, data_only=True)
    print("title\t" + clean(book.properties.title or ""))
    print("comment\t" + clean(book.properties.description or ""))
    print("active\t" + clean(book.active.title))
    for sheet in book.worksheets:
        print("sheet\t" + clean(sheet.title))
        for merged in sheet.merged_cells.ranges:
            left, top, right, bottom = range_boundaries(merged.coord)
            print("merge\t%s\t%d\t%d\t%d\t%d" % (clean(sheet.title), top, left, bottom, right))
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                numeric = isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool)
                value = number(cell.value) if numeric else clean(cell.value)
                print("cell\t%s\t%d\t%d\t%s\t%s\t%s" % (clean(sheet.title), cell.row, cell.column,
                                                        "n" if numeric else "s", value, clean(cell.number_format)))
                sides = (cell.border.left, cell.border.top, cell.border.right, cell.border.bottom)
                print("border\t%s\t%d\t%d\t%s" % (clean(sheet.title), cell.row, cell.column,
                                                   "".join("1" if side and side.style else "0" for side in sides)))
                print("font\t%s\t%d\t%d\t%s" % (clean(sheet.title), cell.row, cell.column, number(cell.font.sz or 0)))


def read_xls(path):
    import olefile
    import xlrd
    meta = olefile.OleFileIO(path).get_metadata()
    decode = lambda raw: raw.decode("cp1252") if isinstance(raw, bytes) else (raw or "")
    print("title\t" + clean(decode(meta.title)))
    print("comment\t" + clean(decode(meta.comments)))
    book = xlrd.open_workbook(path, formatting_info=True)
    print("active\t" + clean(book.sheet_by_index(0).name))
    for sheet in book.sheets():
        print("sheet\t" + clean(sheet.name))
        for top, bottom, left, right in sheet.merged_cells:
            print("merge\t%s\t%d\t%d\t%d\t%d" % (clean(sheet.name), top + 1, left + 1, bottom, right))
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                numeric = cell.ctype == xlrd.XL_CELL_NUMBER
                value = cell.value
                if numeric and float(value).is_integer():
                    value = int(value)
                fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                print("cell\t%s\t%d\t%d\t%s\t%s\t%s" % (clean(sheet.name), r + 1, c + 1, "n" if numeric else "s",
                                                        number(value) if numeric else clean(value), clean(fmt)))
                border = book.xf_list[cell.xf_index].border
                sides = (border.left_line_style, border.top_line_style, border.right_line_style,
                         border.bottom_line_style)
                print("border\t%s\t%d\t%d\t%s" % (clean(sheet.name), r + 1, c + 1,
                                                   "".join("1" if side else "0" for side in sides)))
                height = book.font_list[book.xf_list[cell.xf_index].font_index].height
                print("font\t%s\t%d\t%d\t%s" % (clean(sheet.name), r + 1, c + 1, number(height / 20)))


def sheet_count(path):
    if path.lower().endswith(".xls"):
        import xlrd
        return xlrd.open_workbook(path, formatting_info=True).nsheets
    import openpyxl
    return len(openpyxl.load_workbook(path, data_only=True).worksheets)


if __name__ == "__main__":
    if sys.argv[1] == "--open":
        for path in sys.argv[2:]:
            try:
                print("open\t%s\t%d" % (path, sheet_count(path)))
            except Exception as error:  # every reader failure counts the file as not opened
                print("error\t%s\t%s" % (path, clean(error)))
    else:
        (read_xls if sys.argv[1].lower().endswith(".xls") else read_xlsx)(sys.argv[1])
