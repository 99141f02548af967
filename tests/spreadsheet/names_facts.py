#!/usr/bin/python3
"""Prints what openpyxl and xlrd read of defined names, page setup and clipboard data, one fact per line.
Modes: xlsx FILE, xls FILE, clip FILE (a compound file whose "Workbook" stream holds a range), text FILE
(UTF-16LE tab-delimited text), ods FILE (LibreOffice's named ranges and expressions)."""
import sys


def xlsx_facts(path):
    import openpyxl
    wb = openpyxl.load_workbook(path)
    for name in wb.defined_names.definedName:
        print("name", name.name, name.attr_text, name.localSheetId)
    ws = wb.worksheets[0]
    print("header", ws.oddHeader.left.text, ws.oddHeader.center.text, ws.oddHeader.right.text)
    print("footer", ws.oddFooter.center.text)
    m = ws.page_margins
    print("margins", m.left, m.right, m.top, m.bottom, m.header, m.footer)
    for link in wb._external_links:
        print("link", link.file_link.Target, " ".join(getattr(n, "val", n) for n in link.externalBook.sheetNames.sheetName))


def xls_facts(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=False)
    for name in book.name_obj_list:
        print("name", name.name, name.scope, name.result.text if name.result else None)
        if name.result and name.result.value:
            ref = name.result.value[0]
            print("area", name.name, ref.shtxlo, ref.rowxlo, ref.rowxhi, ref.colxlo, ref.colxhi)


def clip_facts(path):
    import olefile
    import xlrd
    ole = olefile.OleFileIO(path)
    print("streams", " ".join(sorted("/".join(e) for e in ole.listdir())))
    book = xlrd.open_workbook(file_contents=ole.openstream("Workbook").read())
    sheet = book.sheet_by_index(0)
    for row in range(sheet.nrows):
        for col in range(sheet.ncols):
            value = sheet.cell_value(row, col)
            if value != "":
                print("cell", row + 1, col + 1, value)


def ods_facts(path):
    import re
    import zipfile
    content = zipfile.ZipFile(path).read("content.xml").decode("utf-8")
    for kind, name in re.findall(r'<table:(named-range|named-expression) [^>]*table:name="([^"]*)"', content):
        print("ods", kind, name)


def text_facts(path):
    data = open(path, "rb").read()
    print("bom", data[:2] == b"\xff\xfe")
    for row, line in enumerate(data.decode("utf-16-le").split("\r\n")):
        if line:
            print("line", row + 1, "|".join(line.split("\t")))


{"xlsx": xlsx_facts, "xls": xls_facts, "clip": clip_facts, "text": text_facts, "ods": ods_facts}[sys.argv[1]](sys.argv[2])
