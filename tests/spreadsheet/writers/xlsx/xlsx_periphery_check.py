#!/usr/bin/python3
"""Reads the validations, conditional formats with their differential formats, table, auto-filter with its
filter mode and charts of a saved .xlsx with openpyxl and from LibreOffice's .ods of it, and the macro
project and cells of the .xlsm.
Usage: xlsx_periphery_check.py FILE.xlsx FILE.xlsm VBAPROJECT.bin ODS|- CSV|- EVERY_KIND.xlsx
The last file holds a rule of every kind; openpyxl must read all of them.
Prints every mismatch as "mismatch: ...", then "periphery: N of M agree"."""
import csv
import sys
import warnings
import xml.etree.ElementTree as ET
import zipfile

import openpyxl

warnings.simplefilter("ignore")
xlsx, xlsm, vba_path, ods, csv_path, every_kind = sys.argv[1:7]
tally = [0, 0]


def check(agree, what):
    tally[1] += 1
    if agree:
        tally[0] += 1
    else:
        print("mismatch:", what)


book = openpyxl.load_workbook(xlsx)
sales, filtered = book["Sheet1"], book["Sheet2"]

validations = {str(dv.sqref): dv for dv in sales.data_validations.dataValidation}
expected_validations = {
    "E2:E10": ("list", '"Yes,No"', None, "Answer", "Wrong answer"),
    "F2:F10 H2": ("decimal", "0", "100", "Percent", "Out of range"),
}
check(sorted(validations) == sorted(expected_validations), "validation ranges %s" % sorted(validations))
for sqref, (kind, formula1, formula2, prompt_title, error_title) in expected_validations.items():
    dv = validations.get(sqref)
    got = (dv.type, dv.formula1, dv.formula2, dv.promptTitle, dv.errorTitle) if dv else None
    check(got == (kind, formula1, formula2, prompt_title, error_title), "validation %s: %s" % (sqref, got))

rules = {}
for cf in sales.conditional_formatting:
    rules.setdefault(str(cf.sqref), []).extend(rule.type for rule in cf.rules)
expected_rules = {"B2:B4": ["cellIs", "dataBar"], "C2:C4": ["colorScale"], "A2:A4 C2:C4": ["iconSet"]}
for sqref, types in expected_rules.items():
    check(sorted(rules.get(sqref, [])) == sorted(types), "rules of %s: %s" % (sqref, rules.get(sqref)))
check(len(rules) == len(expected_rules), "formatted ranges %s" % sorted(rules))
cell_is = [rule for cf in sales.conditional_formatting for rule in cf.rules if rule.type == "cellIs"]
dxf = cell_is[0].dxf if cell_is else None
check(dxf is not None and dxf.font.b and dxf.font.color.rgb == "FFFF0000" and dxf.fill.bgColor.rgb == "FFFFC7CE",
      "differential format of the cell-is rule: %s" % dxf)
check(filtered.sheet_properties.filterMode and not sales.sheet_properties.filterMode,
      "filter modes %s %s" % (sales.sheet_properties.filterMode, filtered.sheet_properties.filterMode))
charts = [(type(c).__name__, c.anchor._from.row, c.anchor._from.col) for c in sales._charts]
check(charts == [("BarChart", 7, 4), ("BarChart", 21, 4)], "charts of Sheet1 %s" % charts)
check(len(filtered._charts) == 1, "charts of Sheet2: %d" % len(filtered._charts))

table = sales.tables.get("Sales")
check(table is not None, "table Sales missing: %s" % list(sales.tables))
if table is not None:
    check(table.ref == "A1:C5", "table ref %s" % table.ref)
    check(table.totalsRowCount == 1, "totals rows %s" % table.totalsRowCount)
    check([c.name for c in table.tableColumns] == ["Region", "Units", "Price"],
          "columns %s" % [c.name for c in table.tableColumns])
# The workbook's auto-filter covers its header row.
check(filtered.auto_filter.ref == "A1:B1", "auto-filter %s" % filtered.auto_filter.ref)

with zipfile.ZipFile(xlsm) as package:
    stored = package.read("xl/vbaProject.bin")
with open(vba_path, "rb") as source:
    check(stored == source.read(), "vbaProject.bin differs (%d bytes)" % len(stored))
check(openpyxl.load_workbook(xlsm, keep_vba=True)["Sheet1"]["B2"].value == 10, "the .xlsm cells")

if ods != "-":
    NS = {
        "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
        "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
        "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
        "calcext": "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0",
        "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
        "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    }
    with zipfile.ZipFile(ods) as package:
        content = ET.fromstring(package.read("content.xml"))
    check(len(content.findall(".//table:content-validation", NS)) == 2,
          "content validations: %d" % len(content.findall(".//table:content-validation", NS)))
    ranges = content.findall(".//table:database-range", NS)
    names = [r.get("{%s}name" % NS["table"]) for r in ranges]
    targets = [r.get("{%s}target-range-address" % NS["table"]) for r in ranges]
    check("Sales" in names, "database ranges %s" % names)
    check(any(t and t.startswith("Sheet2.") and t.endswith("B1") for t in targets), "database range targets %s" % targets)
    charts = content.findall(".//draw:frame/draw:object", NS)
    check(len(charts) == 3, "chart objects: %d" % len(charts))
    with zipfile.ZipFile(ods) as package:
        styles = ET.fromstring(package.read("styles.xml"))
    cell_is = content.find(".//calcext:condition[@calcext:value='>15']", NS)
    applied = cell_is.get("{%s}apply-style-name" % NS["calcext"]) if cell_is is not None else None
    style = [s for s in styles.iter("{%s}style" % NS["style"]) if s.get("{%s}display-name" % NS["style"]) == applied]
    text = style[0].find("style:text-properties", NS) if style else None
    cell = style[0].find("style:table-cell-properties", NS) if style else None
    check(text is not None and text.get("{%s}font-weight" % NS["fo"]) == "bold" and cell is not None
          and cell.get("{%s}background-color" % NS["fo"]) == "#ffc7ce", "conditional style %s" % applied)
if csv_path != "-":
    with open(csv_path, newline="", encoding="utf-8") as source:
        rows = list(csv.reader(source))
    check(rows[:2] == [["Region", "Units", "Price"], ["North", "10", "1.5"]], "CSV of the .xlsm: %s" % rows[:2])

KINDS = ["expression", "cellIs", "colorScale", "dataBar", "iconSet", "top10", "uniqueValues", "duplicateValues",
         "containsText", "notContainsText", "beginsWith", "endsWith", "containsBlanks", "notContainsBlanks",
         "containsErrors", "notContainsErrors", "timePeriod", "aboveAverage"]
every = openpyxl.load_workbook(every_kind)["Sheet1"]
types = [rule.type for cf in every.conditional_formatting for rule in cf.rules]
check(sorted(types) == sorted(KINDS), "rule kinds %s" % types)

print("periphery: %d of %d agree" % tuple(tally))
