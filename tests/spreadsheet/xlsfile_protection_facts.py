"""Prints what independent readers find in a workbook, one fact per line: protection, panes, selection,
document properties, auto-filters, tables, custom XML and the streams of a compound file."""
import sys
import zipfile
import xml.etree.ElementTree as ET


def xlsx(path):
    import openpyxl
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    print("freeze", ws.freeze_panes)
    for sel in ws.sheet_view.selection:
        print("selection", sel.pane, sel.activeCell, sel.sqref)
    p = ws.protection
    print("protection sheet", bool(p.sheet), "password", p.password)
    for flag in ("formatCells", "insertRows", "deleteRows", "sort"):
        print("protection", flag, bool(getattr(p, flag)))
    sec = wb.security
    if sec is not None:
        print("workbook lockStructure", bool(sec.lockStructure), "password", sec.workbookPassword)
    props = wb.properties
    for name in ("title", "subject", "creator", "keywords", "description"):
        print("property", name, getattr(props, name))
    print("autofilter", ws.auto_filter.ref)
    for sheet in wb.worksheets:
        for name in sheet.tables:
            table = sheet.tables[name]
            print("table", sheet.title, name, table.ref, table.totalsRowCount,
                  ",".join(c.name for c in table.tableColumns))
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        if "docProps/custom.xml" in names:
            ns = {"c": "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties"}
            root = ET.fromstring(z.read("docProps/custom.xml"))
            for prop in root.findall("c:property", ns):
                print("custom", prop.get("name"), prop[0].tag.split("}")[1], prop[0].text)
        for name in sorted(names):
            if name.startswith("customXml/item") and not name.startswith("customXml/itemProps"):
                print("customxml", name, z.read(name).decode("utf-8"))
        header_pictures(z)
        ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
        calc = ET.fromstring(z.read("xl/workbook.xml")).find("m:calcPr", ns)
        print("calc fullCalcOnLoad", None if calc is None else calc.get("fullCalcOnLoad"))


def related(z, part):
    """The targets of a part's relationships by id, as paths in the package."""
    folder, base = part.rsplit("/", 1)
    rels = "%s/_rels/%s.rels" % (folder, base)
    if rels not in z.namelist():
        return {}
    root = ET.fromstring(z.read(rels))
    targets = {}
    for rel in root:
        target = folder + "/" + rel.get("Target")
        while "/../" in target:
            head, tail = target.split("/../", 1)
            target = head.rsplit("/", 1)[0] + "/" + tail
        targets[rel.get("Id")] = target
    return targets


def header_pictures(z):
    """The header and footer pictures of the first sheet: their place, size and picture."""
    import struct
    sheet = "xl/worksheets/sheet1.xml"
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rid = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"
    drawing = ET.fromstring(z.read(sheet)).find("{%s}legacyDrawingHF" % main)
    if drawing is None:
        return
    vml = related(z, sheet)[drawing.get(rid)]
    images = related(z, vml)
    for shape in ET.fromstring(z.read(vml)).iter("{urn:schemas-microsoft-com:vml}shape"):
        style = dict(item.split(":") for item in shape.get("style").split(";"))
        data = shape.find("{urn:schemas-microsoft-com:vml}imagedata")
        png = z.read(images[data.get("{urn:schemas-microsoft-com:office:office}relid")])
        width, height = struct.unpack(">II", png[16:24])
        print("header picture", shape.get("id"), style["width"], style["height"], "%dx%d" % (width, height))


def xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    print("xls frozen", sheet.panes_are_frozen, sheet.horz_split_pos, sheet.vert_split_pos)


def ole(path):
    import olefile
    import datetime
    f = olefile.OleFileIO(path)
    streams = ["/".join(entry) for entry in f.listdir(streams=True, storages=False)]
    for name in sorted(streams):
        print("stream", name.replace("\x05", "#"))
    if f.exists("\x05SummaryInformation"):
        meta = f.get_metadata()
        print("meta title", (meta.title or b"").decode("latin-1") or "-")
        print("meta author", (meta.author or b"").decode("latin-1") or "-")
        saved = meta.last_saved_time
        now = datetime.datetime.utcnow()
        print("meta saved now", saved is not None and abs((now - saved).total_seconds()) < 60)


def ods(path):
    with zipfile.ZipFile(path) as z:
        content = z.read("content.xml").decode("utf-8")
    root = ET.fromstring(content)
    ns = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
    for table in root.iter("{%s}table" % ns):
        print("ods sheet", table.get("{%s}name" % ns), "protected", table.get("{%s}protected" % ns))
    ranges = list(root.iter("{%s}database-range" % ns))
    print("ods database-ranges", len(ranges))


{"xlsx": xlsx, "xls": xls, "ole": ole, "ods": ods}[sys.argv[1]](sys.argv[2])
