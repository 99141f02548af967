"""Writes PDFs whose words sit in optional content, one word per case.

Usage: oc_fixtures.py OUTDIR. Prints one line per word: FILE WORD KIND KEY, where the word's optional content is entry KEY
of the page's /Properties (KIND "Properties") or the /OC of the form KEY of /XObject (KIND "XObject").
"""
import sys

import pikepdf
from pikepdf import Array, Dictionary, Name


def group(pdf, name):
    return pdf.make_indirect(Dictionary(Type=Name.OCG, Name=name))


def membership(pdf, groups, policy):
    entries = dict(Type=Name.OCMD, OCGs=groups)
    if policy:
        entries["P"] = Name("/" + policy)
    return pdf.make_indirect(Dictionary(**entries))


def main():
    out = sys.argv[1]
    # g1 on, g2 off
    pdf = pikepdf.new()
    g1, g2 = group(pdf, "g1"), group(pdf, "g2")
    marked = [("alphaon", g1), ("bravooff", g2)]
    for policy in ["", "AnyOn", "AllOn", "AnyOff", "AllOff"]:
        marked.append(("mixed%s" % (policy.lower() or "none"), membership(pdf, Array([g1, g2]), policy)))
    for policy in ["AnyOn", "AllOn"]:
        marked.append(("empty%s" % policy.lower(), membership(pdf, Array([]), policy)))
    marked.append(("singleonallon", membership(pdf, g1, "AllOn")))
    marked.append(("singleoffanyon", membership(pdf, g2, "AnyOn")))
    forms = [("formon", g1), ("formoff", g2), ("formmixedallon", membership(pdf, Array([g1, g2]), "AllOn"))]
    path = out + "/policies.pdf"
    write_with(pdf, path, [g1, g2], Dictionary(OFF=Array([g2])), marked, forms)
    report(path, marked, forms)

    pdf = pikepdf.new()
    g3, g4, g5 = group(pdf, "g3"), group(pdf, "g4"), group(pdf, "g5")
    marked = [("basestateon", g3), ("basestateoff", g4), ("offlisted", g5)]
    path = out + "/basestate.pdf"
    write_with(pdf, path, [g3, g4, g5],
               Dictionary(BaseState=Name.OFF, ON=Array([g3, g5]), OFF=Array([g5])), marked, [])
    report(path, marked, [])


def report(path, marked, forms):
    for index, (word, _) in enumerate(marked):
        print(path, word, "Properties", "oc%d" % index)
    for index, (word, _) in enumerate(forms):
        print(path, word, "XObject", "fx%d" % index)


def write_with(pdf, path, groups, config, marked, forms):
    font = Dictionary(Type=Name.Font, Subtype=Name.Type1, BaseFont=Name.Helvetica)
    properties = Dictionary()
    xobjects = Dictionary()
    content = []
    y = 800
    for index, (word, oc) in enumerate(marked):
        key = "/oc%d" % index
        properties[key] = oc
        content.append("/OC %s BDC BT /F1 12 Tf 40 %d Td (%s) Tj ET EMC" % (key, y, word))
        y -= 24
    for index, (word, oc) in enumerate(forms):
        form = pikepdf.Stream(pdf, ("BT /F1 12 Tf 40 %d Td (%s) Tj ET" % (y, word)).encode())
        form["/Type"] = Name.XObject
        form["/Subtype"] = Name.Form
        form["/BBox"] = Array([0, 0, 600, 850])
        form["/Resources"] = Dictionary(Font=Dictionary(F1=font))
        form["/OC"] = oc
        key = "/fx%d" % index
        xobjects[key] = pdf.make_indirect(form)
        content.append("q %s Do Q" % key)
        y -= 24
    page = Dictionary(
        Type=Name.Page, MediaBox=Array([0, 0, 600, 850]),
        Resources=Dictionary(Font=Dictionary(F1=font), Properties=properties, XObject=xobjects),
        Contents=pdf.make_stream("\n".join(content).encode()))
    pdf.pages.append(pikepdf.Page(page))
    pdf.Root.OCProperties = Dictionary(OCGs=Array(groups), D=config)
    pdf.save(path)


if __name__ == "__main__":
    main()
