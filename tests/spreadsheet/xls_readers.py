#!/usr/bin/python3
"""Reads a BIFF8 workbook with olefile and xlrd and prints what they find, one fact per line; the facts of
a sheet name its index. A bare workbook stream has no compound file for olefile. With --headers it reads
the header and footer texts of an .xlsx file with openpyxl instead."""
import struct
import sys

import olefile
import xlrd


def property_section(data):
    offset = struct.unpack_from("<I", data, 44)[0]
    count = struct.unpack_from("<I", data, offset + 4)[0]
    values = {}
    for i in range(count):
        pid, at = struct.unpack_from("<II", data, offset + 8 + 8 * i)
        values[pid] = offset + at
    return values


def utf16_string(data, at):
    size = struct.unpack_from("<I", data, at)[0]
    text = data[at + 4:at + 4 + size].decode("utf-16-le").rstrip("\0")
    return text, at + 4 + (size + 3) // 4 * 4


def document_parts(data):
    """The heading pairs and part titles, parsed from the stream itself: olefile skips vectors."""
    values = property_section(data)
    pairs, titles = [], []
    if 12 in values:
        at = values[12]
        count = struct.unpack_from("<I", data, at + 4)[0]
        at += 8
        for _ in range(count // 2):
            at += 4
            name, at = utf16_string(data, at)
            at += 4
            pairs.append("%s=%d" % (name, struct.unpack_from("<i", data, at)[0]))
            at += 4
    if 13 in values:
        at = values[13]
        count = struct.unpack_from("<I", data, at + 4)[0]
        at += 8
        for _ in range(count):
            title, at = utf16_string(data, at)
            titles.append(title)
    return pairs, titles


def compound_file_facts(path):
    ole = olefile.OleFileIO(path)
    print("streams", sorted("/".join(entry) for entry in ole.listdir()))
    summary = ole.getproperties("\x05SummaryInformation", convert_time=True)
    document = ole.getproperties("\x05DocumentSummaryInformation")
    print("summary codepage", summary.get(1), "times", int(12 in summary and 13 in summary))
    print("document codepage", document.get(1))
    pairs, titles = document_parts(ole.openstream("\x05DocumentSummaryInformation").read())
    print("heading pairs", ",".join(pairs), "titles", ",".join(titles))


def sheet_facts(book, index, sheet):
    print("sheet", index, repr(sheet.name), "visibility", sheet.visibility)
    for row in range(sheet.nrows):
        for col in range(sheet.ncols):
            cell = sheet.cell(row, col)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            font = book.font_list[book.xf_list[cell.xf_index].font_index].name
            print("cell", index, row, col, cell.ctype, repr(cell.value), repr(font))
    for (row, col), runs in sorted(sheet.rich_text_runlist_map.items()):
        fonts = (book.font_list[font] for _, font in runs)
        print("rich", index, row, col, " ".join("%d:%s:%d:%d" % (at, font.name, font.weight, font.italic)
                                                for (at, _), font in zip(runs, fonts)))
    for merged in sorted(sheet.merged_cells):
        print("merged", index, *merged)
    for col, info in sorted(sheet.colinfo_map.items()):
        print("column", index, col, info.width, info.hidden, info.outline_level)
    for row, info in sorted(sheet.rowinfo_map.items()):
        print("row", index, row, info.height, info.hidden, info.outline_level)
    print("defaults", index, sheet.default_row_height, sheet.defcolwidth, sheet.standardwidth)
    print("window", index, sheet.panes_are_frozen, sheet.horz_split_pos, sheet.vert_split_pos, sheet.scl_mag_factor)


def header_facts(path):
    import openpyxl
    for index, sheet in enumerate(openpyxl.load_workbook(path).worksheets):
        print("header", index, sheet.oddHeader.center.text)
        print("footer", index, sheet.oddFooter.center.text)


def main(path):
    with open(path, "rb") as file:
        if file.read(8) == olefile.MAGIC:
            compound_file_facts(path)
    book = xlrd.open_workbook(path, formatting_info=True)
    for index, sheet in enumerate(book.sheets()):
        sheet_facts(book, index, sheet)


if __name__ == "__main__":
    if sys.argv[1] == "--headers":
        header_facts(sys.argv[2])
    else:
        main(sys.argv[1])
