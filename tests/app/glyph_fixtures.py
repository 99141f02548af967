"""Fixtures of glyphs without a character, and what a reader's font draws of the written text.

  glyph_fixtures.py cid OUT.pdf       a page in a CID subset of a face of its own whose "(", ")" and ":"
                                      have U+FFFD for their text, as web pages printed to PDF have
  glyph_fixtures.py mapped OUT.pdf    the same face, its /ToUnicode map giving the "fi" ligature two
                                      letters and the no-break space before ":" U+00A0
  glyph_fixtures.py cluster OUT.pdf   the same face, its /ToUnicode map giving an Arabic word and a blank
                                      to the first letter of "habibi", as browsers map a cluster, once
                                      across the page and once turned upwards
  glyph_fixtures.py short OUT.pdf     the same for the word "hi", whose line holds more Arabic letters than
                                      Latin ones
  glyph_fixtures.py family OUT.pdf    the face's "Seal" as the file's embedded Times New Roman, and a line in
                                      Times-Roman, which it does not embed
  glyph_fixtures.py docx FILE.docx    each embedded font's characters of the runs set in it, one line a
                                      run: "drawn" or "missing" for each character the run holds
  glyph_fixtures.py fonts FOLDER TEXT "drawn" when one of the font files in the folder draws every
                                      character of the text, else the characters none of them draws
"""
import io
import re
import sys
import zipfile
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

TEXT = "Artificial Intelligence (IA): a test. Other words (here): end"
UNMAPPED = {c: "FFFD" for c in "():"}
MAPPED_TEXT = "Le \ufb01chier \ufb01ni\u00a0: oui, if"
LIGATURES = {"\ufb01": "00660069"}
CLUSTER_TEXT = "habibi"
CLUSTER = {"h": "062D064E0628064A0628064A00200068"}


def own_face(text):
    """Liberation Sans slanted and widened, so that no installed face matches it, without cmap and names."""
    font = TTFont("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")
    options = subset.Options()
    options.glyph_names = False
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    cmap = font.getBestCmap()
    order = font.getGlyphOrder()
    glyf = font["glyf"]
    for name in order:
        glyph = glyf[name]
        if glyph.numberOfContours > 0:
            glyph.coordinates.transform(((1.13, 0), (0.2, 1)))
            glyph.recalcBounds(glyf)
        advance, _ = font["hmtx"][name]
        font["hmtx"][name] = (round(advance * 1.13), getattr(glyph, "xMin", 0))
    del font["cmap"]
    font["post"].formatType = 3.0
    for record in font["name"].names:
        if record.nameID in (1, 3, 4, 6, 16):
            record.string = "Inter-Regular" if record.nameID in (4, 6) else "Inter"
    data = io.BytesIO()
    font.save(data)
    gids = {c: order.index(cmap[ord(c)]) for c in set(text)}
    widths = [round(font["hmtx"][name][0] * 1000 / font["head"].unitsPerEm) for name in order]
    return data.getvalue(), gids, widths


def pdf(objects):
    out = io.BytesIO()
    out.write(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(out.tell())
        out.write(b"%d 0 obj\n" % number)
        if isinstance(body, tuple):
            extra, data = body
            out.write(b"<< %s /Length %d >>\nstream\n" % (extra.encode(), len(data)) + data + b"\nendstream")
        else:
            out.write(body.encode())
        out.write(b"\nendobj\n")
    xref = out.tell()
    out.write(b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1))
    for offset in offsets:
        out.write(b"%010d 00000 n \n" % offset)
    out.write(b"trailer << /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref))
    return out.getvalue()


def cid_pdf(target, text, targets, matrices=("1 0 0 1 72 700",), name="ABCDEF+Inter-Regular", plain=""):
    """The text in the face at each text matrix, each glyph's /ToUnicode destination its character's unless
    targets name another; the plain text below it in Times-Roman, which the file does not embed."""
    program, gids, widths = own_face(text)
    pairs = "".join("<%04X> <%s>\n" % (gids[c], targets.get(c, "%04X" % ord(c))) for c in sorted(set(text)))
    to_unicode = ("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /U def "
                  "1 begincodespacerange <0000> <FFFF> endcodespacerange %d beginbfchar\n%sendbfchar "
                  "endcmap CMapName currentdict /CMap defineresource pop end end" % (len(set(text)), pairs))
    codes = "".join("%04X" % gids[c] for c in text)
    content = " ".join("BT /F1 14 Tf %s Tm <%s> Tj ET" % (matrix, codes) for matrix in matrices)
    content += " BT /F2 12 Tf 72 650 Td (%s) Tj ET" % plain if plain else ""
    Path(target).write_bytes(pdf([
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R /F2 10 0 R >> >> "
        "/Contents 4 0 R >>",
        ("", content.encode()),
        "<< /Type /Font /Subtype /Type0 /BaseFont /%s /Encoding /Identity-H /DescendantFonts [6 0 R] "
        "/ToUnicode 8 0 R >>" % name,
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /%s /CIDSystemInfo << /Registry (Adobe) /Ordering "
        "(Identity) /Supplement 0 >> /FontDescriptor 7 0 R /CIDToGIDMap /Identity /W [0 [%s]] >>"
        % (name, " ".join(map(str, widths))),
        "<< /Type /FontDescriptor /FontName /%s /Flags 4 /FontBBox [-200 -300 1200 1000] /ItalicAngle 0 "
        "/Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 9 0 R >>" % name,
        ("", to_unicode.encode()), ("/Length1 %d" % len(program), program),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"]))


def draws(font, character):
    glyph = font.getBestCmap().get(ord(character)) if font.getBestCmap() else None
    if glyph is None:
        return False
    if "glyf" in font:
        return font["glyf"][glyph].numberOfContours != 0
    return True


def docx_runs(path):
    with zipfile.ZipFile(path) as package:
        table = package.read("word/fontTable.xml").decode()
        relations = package.read("word/_rels/fontTable.xml.rels").decode()
        targets = dict(re.findall(r'Id="([^"]+)"[^>]*Target="([^"]+)"', relations))
        fonts = {}
        for name, body in re.findall(r'<w:font w:name="([^"]+)">(.*?)</w:font>', table, re.S):
            embed = re.search(r'r:id="([^"]+)"[^>]*w:fontKey="\{([0-9A-F-]+)\}"', body)
            if not embed:
                continue
            data = bytearray(package.read("word/" + targets[embed.group(1)]))
            key = bytes.fromhex(embed.group(2).replace("-", ""))[::-1]
            for i in range(32):
                data[i] ^= key[i % 16]
            fonts[name] = TTFont(io.BytesIO(bytes(data)))
        document = package.read("word/document.xml").decode()
    for run in re.findall(r"<w:r>(.*?)</w:r>", document, re.S):
        family = re.search(r'w:rFonts w:ascii="([^"]+)"', run)
        text = "".join(re.findall(r"<w:t[^>]*>([^<]*)</w:t>", run))
        if not family or family.group(1) not in fonts or not text.strip():
            continue
        font = fonts[family.group(1)]
        print(" ".join("drawn" if draws(font, c) else "missing:%04X" % ord(c) for c in text if c != " "))


def folder_fonts(folder, text):
    fonts = [TTFont(str(f)) for f in Path(folder).rglob("*") if f.suffix in (".ttf", ".woff", ".otf")]
    missing = [c for c in text if c != " " and not any(draws(f, c) for f in fonts)]
    print("drawn" if not missing else "missing " + "".join(missing))


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "cid":
        cid_pdf(sys.argv[2], TEXT, UNMAPPED)
    elif command == "mapped":
        cid_pdf(sys.argv[2], MAPPED_TEXT, LIGATURES)
    elif command == "cluster":
        cid_pdf(sys.argv[2], CLUSTER_TEXT, CLUSTER, ("1 0 0 1 72 700", "0 1 -1 0 300 300"))
    elif command == "short":
        cid_pdf(sys.argv[2], "hi", CLUSTER, ("1 0 0 1 72 700", "0 1 -1 0 300 300"))
    elif command == "family":
        cid_pdf(sys.argv[2], "Seal", {}, name="ABCDEF+TimesNewRomanPSMT", plain="Notice of the board")
    elif command == "docx":
        docx_runs(sys.argv[2])
    elif command == "fonts":
        folder_fonts(sys.argv[2], sys.argv[3])
