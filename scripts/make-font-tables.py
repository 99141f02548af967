#!/usr/bin/python3
"""Makes the glyph-name, code and width tables of the PDF font layer once, from Debian data.

Needs python3-fonttools (the Adobe Glyph List) and fonts-urw-base35 (metrics of the 14 standard
fonts). Writes resources/pdf-fonts/*.inc, which are committed; the build does not run this script.
"""
import codecs
import os
import sys

import fontTools.agl as agl

AFM_DIR = "/usr/share/fonts/type1/urw-base35"
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "pdf-fonts")

ASCII_NAMES = (
    "space exclam quotedbl numbersign dollar percent ampersand QUOTE parenleft parenright asterisk plus "
    "comma hyphen period slash zero one two three four five six seven eight nine colon semicolon less "
    "equal greater question at A B C D E F G H I J K L M N O P Q R S T U V W X Y Z bracketleft "
    "backslash bracketright asciicircum underscore BACKQUOTE a b c d e f g h i j k l m n o p q r s t u v "
    "w x y z braceleft bar braceright asciitilde").split()


def ascii_block(quote, backquote):
    names = [quote if n == "QUOTE" else backquote if n == "BACKQUOTE" else n for n in ASCII_NAMES]
    return {32 + i: n for i, n in enumerate(names)}


STANDARD_HIGH = """
161 exclamdown 162 cent 163 sterling 164 fraction 165 yen 166 florin 167 section 168 currency
169 quotesingle 170 quotedblleft 171 guillemotleft 172 guilsinglleft 173 guilsinglright 174 fi 175 fl
177 endash 178 dagger 179 daggerdbl 180 periodcentered 182 paragraph 183 bullet 184 quotesinglbase
185 quotedblbase 186 quotedblright 187 guillemotright 188 ellipsis 189 perthousand 191 questiondown
193 grave 194 acute 195 circumflex 196 tilde 197 macron 198 breve 199 dotaccent 200 dieresis 202 ring
203 cedilla 205 hungarumlaut 206 ogonek 207 caron 208 emdash 225 AE 227 ordfeminine 232 Lslash
233 Oslash 234 OE 235 ordmasculine 241 ae 245 dotlessi 248 lslash 249 oslash 250 oe 251 germandbls
"""

WIN_ANSI_HIGH = """
127 bullet 128 Euro 129 bullet 130 quotesinglbase 131 florin 132 quotedblbase 133 ellipsis 134 dagger
135 daggerdbl 136 circumflex 137 perthousand 138 Scaron 139 guilsinglleft 140 OE 141 bullet 142 Zcaron
143 bullet 144 bullet 145 quoteleft 146 quoteright 147 quotedblleft 148 quotedblright 149 bullet
150 endash 151 emdash 152 tilde 153 trademark 154 scaron 155 guilsinglright 156 oe 157 bullet
158 zcaron 159 Ydieresis 160 space 161 exclamdown 162 cent 163 sterling 164 currency 165 yen
166 brokenbar 167 section 168 dieresis 169 copyright 170 ordfeminine 171 guillemotleft 172 logicalnot
173 hyphen 174 registered 175 macron 176 degree 177 plusminus 178 twosuperior 179 threesuperior
180 acute 181 mu 182 paragraph 183 periodcentered 184 cedilla 185 onesuperior 186 ordmasculine
187 guillemotright 188 onequarter 189 onehalf 190 threequarters 191 questiondown
192 Agrave 193 Aacute 194 Acircumflex 195 Atilde 196 Adieresis 197 Aring 198 AE 199 Ccedilla
200 Egrave 201 Eacute 202 Ecircumflex 203 Edieresis 204 Igrave 205 Iacute 206 Icircumflex
207 Idieresis 208 Eth 209 Ntilde 210 Ograve 211 Oacute 212 Ocircumflex 213 Otilde 214 Odieresis
215 multiply 216 Oslash 217 Ugrave 218 Uacute 219 Ucircumflex 220 Udieresis 221 Yacute 222 Thorn
223 germandbls 224 agrave 225 aacute 226 acircumflex 227 atilde 228 adieresis 229 aring 230 ae
231 ccedilla 232 egrave 233 eacute 234 ecircumflex 235 edieresis 236 igrave 237 iacute 238 icircumflex
239 idieresis 240 eth 241 ntilde 242 ograve 243 oacute 244 ocircumflex 245 otilde 246 odieresis
247 divide 248 oslash 249 ugrave 250 uacute 251 ucircumflex 252 udieresis 253 yacute 254 thorn
255 ydieresis
"""

MAC_ROMAN_HIGH = """
128 Adieresis 129 Aring 130 Ccedilla 131 Eacute 132 Ntilde 133 Odieresis 134 Udieresis 135 aacute
136 agrave 137 acircumflex 138 adieresis 139 atilde 140 aring 141 ccedilla 142 eacute 143 egrave
144 ecircumflex 145 edieresis 146 iacute 147 igrave 148 icircumflex 149 idieresis 150 ntilde
151 oacute 152 ograve 153 ocircumflex 154 odieresis 155 otilde 156 uacute 157 ugrave 158 ucircumflex
159 udieresis 160 dagger 161 degree 162 cent 163 sterling 164 section 165 bullet 166 paragraph
167 germandbls 168 registered 169 copyright 170 trademark 171 acute 172 dieresis 174 AE 175 Oslash
177 plusminus 180 yen 181 mu 187 ordfeminine 188 ordmasculine 190 ae 191 oslash 192 questiondown
193 exclamdown 194 logicalnot 196 florin 199 guillemotleft 200 guillemotright 201 ellipsis 202 space
203 Agrave 204 Atilde 205 Otilde 206 OE 207 oe 208 endash 209 emdash 210 quotedblleft
211 quotedblright 212 quoteleft 213 quoteright 214 divide 216 ydieresis 217 Ydieresis 218 fraction
219 currency 220 guilsinglleft 221 guilsinglright 222 fi 223 fl 224 daggerdbl 225 periodcentered
226 quotesinglbase 227 quotedblbase 228 perthousand 229 Acircumflex 230 Ecircumflex 231 Aacute
232 Edieresis 233 Egrave 234 Iacute 235 Icircumflex 236 Idieresis 237 Igrave 238 Oacute
239 Ocircumflex 241 Ograve 242 Uacute 243 Ucircumflex 244 Ugrave 245 dotlessi 246 circumflex
247 tilde 248 macron 249 breve 250 dotaccent 251 ring 252 cedilla 253 hungarumlaut 254 ogonek
255 caron
"""

MAC_OS_ROMAN_CHANGES = """
173 notequal 176 infinity 178 lessequal 179 greaterequal 182 partialdiff 183 summation 184 product
185 pi 186 integral 189 Omega 195 radical 197 approxequal 198 Delta 215 lozenge 219 Euro 240 apple
"""

MAC_EXPERT = """
32 space 33 exclamsmall 34 Hungarumlautsmall 35 centoldstyle 36 dollaroldstyle 37 dollarsuperior
38 ampersandsmall 39 Acutesmall 40 parenleftsuperior 41 parenrightsuperior 42 twodotenleader
43 onedotenleader 44 comma 45 hyphen 46 period 47 fraction 48 zerooldstyle 49 oneoldstyle
50 twooldstyle 51 threeoldstyle 52 fouroldstyle 53 fiveoldstyle 54 sixoldstyle 55 sevenoldstyle
56 eightoldstyle 57 nineoldstyle 58 colon 59 semicolon 61 threequartersemdash 63 questionsmall
68 Ethsmall 71 onequarter 72 onehalf 73 threequarters 74 oneeighth 75 threeeighths 76 fiveeighths
77 seveneighths 78 onethird 79 twothirds 86 ff 87 fi 88 fl 89 ffi 90 ffl 91 parenleftinferior
93 parenrightinferior 94 Circumflexsmall 95 hypheninferior 96 Gravesmall 97 Asmall 98 Bsmall
99 Csmall 100 Dsmall 101 Esmall 102 Fsmall 103 Gsmall 104 Hsmall 105 Ismall 106 Jsmall 107 Ksmall
108 Lsmall 109 Msmall 110 Nsmall 111 Osmall 112 Psmall 113 Qsmall 114 Rsmall 115 Ssmall 116 Tsmall
117 Usmall 118 Vsmall 119 Wsmall 120 Xsmall 121 Ysmall 122 Zsmall 123 colonmonetary 124 onefitted
125 rupiah 126 Tildesmall 129 asuperior 130 centsuperior 135 Aacutesmall 136 Agravesmall
137 Acircumflexsmall 138 Adieresissmall 139 Atildesmall 140 Aringsmall 141 Ccedillasmall
142 Eacutesmall 143 Egravesmall 144 Ecircumflexsmall 145 Edieresissmall 146 Iacutesmall
147 Igravesmall 148 Icircumflexsmall 149 Idieresissmall 150 Ntildesmall 151 Oacutesmall
152 Ogravesmall 153 Ocircumflexsmall 154 Odieresissmall 155 Otildesmall 156 Uacutesmall
157 Ugravesmall 158 Ucircumflexsmall 159 Udieresissmall 161 eightsuperior 162 fourinferior
163 threeinferior 164 sixinferior 165 eightinferior 166 seveninferior 167 Scaronsmall 169 centinferior
170 twoinferior 172 Dieresissmall 174 Caronsmall 175 osuperior 176 fiveinferior 178 commainferior
179 periodinferior 180 Yacutesmall 182 dollarinferior 185 Thornsmall 187 nineinferior
188 zeroinferior 189 Zcaronsmall 190 AEsmall 191 Oslashsmall 192 questiondownsmall 193 oneinferior
194 Lslashsmall 201 Cedillasmall 207 OEsmall 208 figuredash 209 hyphensuperior 214 exclamdownsmall
216 Ydieresissmall 218 onesuperior 219 twosuperior 220 threesuperior 221 foursuperior
222 fivesuperior 223 sixsuperior 224 sevensuperior 225 ninesuperior 226 zerosuperior 228 esuperior
229 rsuperior 230 tsuperior 233 isuperior 234 ssuperior 235 dsuperior 241 lsuperior 242 Ogoneksmall
243 Brevesmall 244 Macronsmall 245 bsuperior 246 nsuperior 247 msuperior 248 commasuperior
249 periodsuperior 250 Dotaccentsmall 251 Ringsmall
"""

COURIER_EXTRAS = (
    "Gcaron IJ Idot LL Scedilla arrowboth arrowdown arrowleft arrowright arrowup center dectab down format "
    "gcaron graybox ij indent largebullet left lira ll merge notegraphic overscore prescription return "
    "scedilla square stop tab up").split()

ZAPF_BRACKETS = {"a89": 0x0028, "a90": 0x0029, "a93": 0xFF08, "a94": 0xFF09, "a91": 0x2329, "a92": 0x232A,
                 "a205": 0x227A, "a85": 0x227B, "a206": 0x300A, "a86": 0x300B, "a87": 0x005B, "a88": 0x005D,
                 "a95": 0x007B, "a96": 0x007D}

# (standard font, AFM file, extra names with their widths)
STANDARD_FONTS = [
    ("Courier", "NimbusMonoPS-Regular"), ("Courier-Bold", "NimbusMonoPS-Bold"),
    ("Courier-BoldOblique", "NimbusMonoPS-BoldItalic"), ("Courier-Oblique", "NimbusMonoPS-Italic"),
    ("Helvetica", "NimbusSans-Regular"), ("Helvetica-Bold", "NimbusSans-Bold"),
    ("Helvetica-BoldOblique", "NimbusSans-BoldItalic"), ("Helvetica-Oblique", "NimbusSans-Italic"),
    ("Symbol", "StandardSymbolsPS"), ("Times-Bold", "NimbusRoman-Bold"),
    ("Times-BoldItalic", "NimbusRoman-BoldItalic"), ("Times-Italic", "NimbusRoman-Italic"),
    ("Times-Roman", "NimbusRoman-Regular"), ("ZapfDingbats", "D050000L"),
]


def parse_pairs(text):
    words = text.split()
    return {int(words[i]): words[i + 1] for i in range(0, len(words), 2)}


def table(entries, filler=".notdef"):
    names = [filler] * 256
    for code, name in entries.items():
        names[code] = name
    return names


def read_afm(name):
    """(code, glyph name, width) of every glyph of an AFM file, code -1 for uncoded ones."""
    glyphs = []
    with open(os.path.join(AFM_DIR, name + ".afm"), encoding="latin-1") as f:
        for line in f:
            if not line.startswith("C "):
                continue
            fields = dict(part.strip().split(" ", 1) for part in line.strip().rstrip(";").split(";") if part.strip())
            glyphs.append((int(fields["C"]), fields["N"], int(float(fields["WX"]))))
    return glyphs


def glyph_list():
    rows = {name: values[0] for name, values in agl.LEGACY_AGL2UV.items()}
    return sorted(rows.items(), key=lambda row: row[0].encode("utf-16-be"))


def fail(message):
    sys.exit("make-font-tables: " + message)


def check_code_page(names, code_page, skipped, glyphs):
    for code in range(128, 256):
        if code in skipped or names[code] == ".notdef":
            continue
        expected = ord(bytes([code]).decode(code_page))
        if glyphs.get(names[code]) != expected:
            fail("%s code %d: %s is not U+%04X" % (code_page, code, names[code], expected))
    for code in range(32, 127):
        if glyphs.get(names[code]) != code and names[code] not in ("quoteright", "quoteleft"):
            fail("%s code %d: %s" % (code_page, code, names[code]))


def count(names):
    return sum(1 for n in names if n not in (".notdef", ""))


def make_tables(glyphs):
    standard = table({**ascii_block("quoteright", "quoteleft"), **parse_pairs(STANDARD_HIGH)})
    win_ansi = table({**ascii_block("quotesingle", "grave"), **parse_pairs(WIN_ANSI_HIGH)})
    mac_roman = table({**ascii_block("quotesingle", "grave"), **parse_pairs(MAC_ROMAN_HIGH)})
    mac_os_roman = list(mac_roman)
    for code, name in parse_pairs(MAC_OS_ROMAN_CHANGES).items():
        mac_os_roman[code] = name
    mac_expert = table(parse_pairs(MAC_EXPERT))

    for names, expected, label in ((win_ansi, 224, "WinAnsi"), (mac_roman, 208, "MacRoman"),
                                   (mac_expert, 165, "MacExpert"), (standard, 149, "Standard")):
        if count(names) != expected:
            fail("%s carries %d names, not %d" % (label, count(names), expected))
    check_code_page(win_ansi, "cp1252", {127, 129, 141, 143, 144, 157, 160, 173}, glyphs)
    check_code_page(mac_roman, "mac_roman", {202} | set(parse_pairs(MAC_OS_ROMAN_CHANGES)), glyphs)
    afm_standard = {code: name for code, name, _ in read_afm("NimbusSans-Regular") if code >= 0}
    if len(afm_standard) != 149 or any(standard[c] != n for c, n in afm_standard.items()):
        fail("StandardEncoding differs from the coded glyphs of NimbusSans-Regular.afm")

    symbol_afm = [(c, n) for c, n, _ in read_afm("StandardSymbolsPS") if c >= 0]
    if len(symbol_afm) != 190:
        fail("StandardSymbolsPS.afm has %d coded glyphs" % len(symbol_afm))
    symbol = table({c: n for c, n in symbol_afm}, "space")
    for code in list(range(0, 32)) + list(range(127, 160)) + [240, 255]:
        symbol[code] = "space"
    symbol[160] = "Euro"

    zapf_afm = [(c, n) for c, n, _ in read_afm("D050000L") if c >= 0]
    if len(zapf_afm) != 202:
        fail("D050000L.afm has %d coded glyphs" % len(zapf_afm))
    zapf = table({c: n for c, n in zapf_afm}, "")
    for code in range(0, 32):
        zapf[code] = ".notdef"
    for code in [127] + list(range(142, 161)) + [240, 255]:
        zapf[code] = ""
    return {"StandardEncodingNames": standard, "WinAnsiEncodingNames": win_ansi,
            "MacRomanEncodingNames": mac_roman, "MacOSRomanEncodingNames": mac_os_roman,
            "MacExpertEncodingNames": mac_expert, "SymbolEncodingNames": symbol,
            "ZapfDingbatsEncodingNames": zapf}, zapf_afm


def symbol_code_table(symbol):
    codes = {}
    for code in range(32, 255):
        codes.setdefault(symbol[code], code)
    codes["Euro"] = 206
    if len(codes) != 189:
        fail("the Symbol code table has %d names" % len(codes))
    return sorted(codes.items(), key=lambda row: row[0].encode("utf-16-be"))


def zapf_unicode_table(zapf_afm):
    rows = []
    for _, name in zapf_afm:
        value = ZAPF_BRACKETS.get(name)
        if value is None:
            value = ord(agl.toUnicode(name, isZapfDingbats=True))
        rows.append((name, value))
    return rows


def width_tables(tables):
    latin = set()
    for key in ("StandardEncodingNames", "WinAnsiEncodingNames", "MacRomanEncodingNames"):
        latin.update(n for n in tables[key] if n != ".notdef")
    latin.add("minus")
    if len(latin) != 229:
        fail("the Latin glyph set has %d names" % len(latin))
    symbol_names = set(tables["SymbolEncodingNames"][32:255]) | {"apple"}
    zapf_names = set(n for n in tables["ZapfDingbatsEncodingNames"] if n not in ("", ".notdef"))
    result = []
    for font, afm in STANDARD_FONTS:
        widths = {n: w for _, n, w in read_afm(afm)}
        if font.startswith("Courier"):
            names, extra = latin | set(COURIER_EXTRAS), {}
        elif font == "Symbol":
            names, extra = symbol_names, {"Euro": 500}
        elif font == "ZapfDingbats":
            names, extra = zapf_names, {}
        else:
            names, extra = latin, {"dbldaggerumlaut": 556} if font == "Helvetica-Bold" else {}
        widths.update(extra)
        names = names | set(extra)
        missing = [n for n in names if n not in widths and not font.startswith("Courier")]
        if missing:
            fail("%s lacks %s" % (afm, " ".join(sorted(missing))))
        rows = sorted((n, widths.get(n, 600)) for n in names)
        result.append((font, rows))
    return result


def write(name, lines):
    with open(os.path.join(OUT_DIR, name), "w", encoding="ascii") as f:
        f.write("// Made by scripts/make-font-tables.py; do not edit.\n")
        f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    rows = glyph_list()
    glyphs = dict(rows)
    tables, zapf_afm = make_tables(glyphs)

    write("GlyphList.inc", ['{u"%s", 0x%04X},' % row for row in rows])
    lines = []
    for key, names in tables.items():
        lines.append("const std::array<const char16_t*, 256> %s = {" % key)
        for start in range(0, 256, 8):
            lines.append("    " + " ".join('u"%s",' % n for n in names[start:start + 8]))
        lines.append("};")
    write("EncodingTables.inc", lines)
    write("SymbolCodeTable.inc", ['{u"%s", %d},' % row for row in symbol_code_table(tables["SymbolEncodingNames"])])
    write("ZapfDingbatsUnicodeTable.inc", ['{u"%s", 0x%04X},' % row for row in zapf_unicode_table(zapf_afm)])
    lines = []
    fonts = []
    for font, rows in width_tables(tables):
        array = "k%sWidths" % font.replace("-", "")
        fonts.append('    {u"%s", %s},' % (font, array))
        lines.append("const TNameValueRow %s[] = {" % array)
        lines += ['    {u"%s", %d},' % row for row in rows]
        lines.append("};")
    lines += ["const TStandardFontWidths kStandardFontWidths[] = {"] + fonts + ["};"]
    write("StandardFontWidths.inc", lines)


if __name__ == "__main__":
    main()
