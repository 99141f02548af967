#!/usr/bin/python3
"""Prints what outside readers find of the controls, validations, hyperlinks, pictures, outlines and subtotals of a
workbook, one "name<TAB>value" fact a line. Usage: xlsfile_periphery_facts.py xlsx|xls|ods FILE."""
import sys
import warnings
import zipfile

warnings.simplefilter("ignore")
kind, path = sys.argv[1], sys.argv[2]


def fact(name, value):
    print("%s\t%s" % (name, value))


def xlsx_facts():
    import openpyxl
    book = openpyxl.load_workbook(path)
    ws = book.worksheets[0]
    for dv in ws.data_validations.dataValidation:
        key = "dv %s" % dv.sqref
        fact(key + " type", dv.type)
        fact(key + " formula1", dv.formula1)
        fact(key + " formula2", dv.formula2)
        fact(key + " promptTitle", dv.promptTitle)
        fact(key + " errorTitle", dv.errorTitle)
    for row in ws.iter_rows():
        for c in row:
            if c.hyperlink is not None:
                fact("link %s target" % c.coordinate, c.hyperlink.target)
                fact("link %s location" % c.coordinate, c.hyperlink.location)
                fact("link %s tooltip" % c.coordinate, c.hyperlink.tooltip)
    for image in ws._images:
        ends = [image.anchor._from, getattr(image.anchor, "to", None)]
        fact("picture", " ".join(openpyxl.utils.get_column_letter(m.col + 1) + str(m.row + 1) for m in ends if m))
    totals = book.worksheets[1]
    for row in totals.iter_rows():
        for c in row:
            if c.value is not None:
                fact("total %s" % c.coordinate, c.value)
                if c.column == 1:
                    fact("bold %s" % c.coordinate, c.font.b)
    for r in range(1, 9):
        d = totals.row_dimensions[r]
        fact("outline %d" % r, d.outline_level)
        fact("hidden %d" % r, d.hidden)


def xls_facts():
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    for link in sheet.hyperlink_list:
        key = "link %s" % xlrd.cellname(link.frowx, link.fcolx)
        fact(key + " type", link.type)
        fact(key + " url", link.url_or_path)
        fact(key + " textmark", link.textmark)
        fact(key + " desc", link.desc)
        fact(key + " tip", link.quicktip)
    second = book.sheet_by_index(1)
    for r in range(0, 8):
        info = second.rowinfo_map.get(r)
        fact("outline %d" % (r + 1), info.outline_level if info else 0)
        fact("hidden %d" % (r + 1), bool(info.hidden) if info else False)


def ods_facts():
    with zipfile.ZipFile(path) as package:
        content = package.read("content.xml").decode("utf-8")
    for tag in ("table:content-validation ", "form:checkbox ", "form:listbox ", "form:button "):
        fact("ods " + tag.strip(), content.count("<" + tag))


{"xlsx": xlsx_facts, "xls": xls_facts, "ods": ods_facts}[kind]()
