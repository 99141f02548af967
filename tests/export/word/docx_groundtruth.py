#!/usr/bin/python3
"""The Word export's documents against the source they were set from, read by python-docx.

Usage: docx_groundtruth.py TRUTH DOCX
TRUTH has one record per line, fields separated by tabs: "word W" in reading order (notes where the
page shows them, after its body text), "paragraph TEXT", "bold W", "italic W", "size W POINTS",
"cell TABLE ROW COLUMN SPAN TEXT", "item LEVEL TEXT", "listformat FORMAT START TEXT" (of a level's
first item), "column W" (a word of a stretch of columns), "outside W" (a word outside it) and
"order paragraph TEXT" / "order table TABLE" (the body's paragraphs and tables in source order).
Prints, one per line: "words F1", "sequence S", "paragraphs F1" (paragraphs made only of table
words left out), "runs AGREE TOTAL", "cells AGREE TOTAL" and "tables PAIRED TOTAL" (grid
positions, spans resolved on both sides),
"items AGREE TOTAL" (numbered paragraphs at the source's level, text without label), "listformats
AGREE TOTAL", "columns SIMILARITY" and "outside AGREE TOTAL" (words of continuous sections of two
or more columns), "order AGREE TOTAL" (tables that stand between the paragraphs around them in the
source), "private COUNT" (private-use characters in the document's text and list labels), "widetables
COUNT" (tables of one row and more than 20 columns), and "body TEXT" for every body paragraph
python-docx reads (hyperlink runs included).
Texts are NFKC-normalised, soft hyphens removed, white space collapsed, and tokens of at most three
characters (list labels, note numbers) left out.
"""
import collections
import sys
import unicodedata

import docx
from docx.oxml.ns import qn
from docx.text.paragraph import Paragraph

VML_TEXTPATH = "{urn:schemas-microsoft-com:vml}textpath"


def tokens(text):
    text = unicodedata.normalize("NFKC", text).replace("\u00ad", "")
    return [t for t in text.split() if len(t) > 3]


def f1(a, b):
    if not a and not b:
        return 1.0
    common = sum((collections.Counter(a) & collections.Counter(b)).values())
    return 2.0 * common / (len(a) + len(b))


def edit_distance(a, b):
    row = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        diagonal, row[0] = row[0], i
        for j in range(1, len(b) + 1):
            above = row[j]
            row[j] = min(row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1]))
            diagonal = above
    return row[len(b)]


def runs_of(element, flags, out):
    """(text, bold, italic, size) of every run below the element, outside nested text boxes; tabs and
    line breaks part words as spaces do."""
    for child in element:
        if child.tag == qn("w:txbxContent"):
            continue
        if child.tag == qn("w:r"):
            run = docx.text.run.Run(child, None)
            size = run.font.size.pt if run.font.size is not None else None
            text = "".join(t.text or "" if t.tag == qn("w:t") else " " for t in child
                           if t.tag in (qn("w:t"), qn("w:tab"), qn("w:br"), qn("w:cr")))
            out.append((text, bool(run.bold), bool(run.italic), size))
        else:
            runs_of(child, flags, out)
    return out


def plain(text):
    return " ".join(unicodedata.normalize("NFKC", text).replace("\u00ad", "").split())


def text_of(element):
    return plain("".join(t.text or "" if t.tag == qn("w:t") else " "
                         for t in element.iter(qn("w:t"), qn("w:br"), qn("w:cr"))))


def grid_of(table):
    """(row, grid column) -> text of every output table, a spanned cell in each column it covers."""
    grid = {}
    for r, row in enumerate(table.findall(qn("w:tr"))):
        column = 0
        for cell in row.findall(qn("w:tc")):
            span = cell.find(qn("w:tcPr") + "/" + qn("w:gridSpan"))
            width = int(span.get(qn("w:val"))) if span is not None else 1
            for k in range(width):
                grid[(r, column + k)] = text_of(cell)
            column += width
    return grid


def source_tables(truth):
    sources = collections.defaultdict(dict)
    for record in truth["cell"]:
        table, row, column, span, text = record.split("\t", 4)
        for k in range(int(span)):
            sources[table][(int(row), int(column) + k)] = plain(text)
    return sources


def paired_table(cells, tables):
    """The output table that shares the most cell texts with the source's cells, or None."""
    texts = set(cells.values())
    grids = [(table, grid_of(table)) for table in tables]
    best = max(grids, key=lambda pair: len(texts & set(pair[1].values())), default=None)
    return best if best is not None and texts & set(best[1].values()) else None


def compare_tables(truth, body):
    sources = source_tables(truth)
    tables = list(body.iter(qn("w:tbl")))
    agree = total = paired = 0
    for table, cells in sources.items():
        total += len(cells)
        best = paired_table(cells, tables)
        if best is None:
            continue
        paired += 1
        agree += sum(1 for position, text in cells.items() if best[1].get(position) == text)
    print("cells %d %d" % (agree, total))
    print("tables %d %d" % (paired, len(sources)))


def compare_order(truth, body):
    """Each source table against the paragraphs before and after it, by place in the body."""
    outer = [e for e in body.iter(qn("w:p"), qn("w:tbl"))
             if not any(a.tag == qn("w:tbl") for a in e.iterancestors())]
    place = {}
    for index, element in enumerate(outer):
        if element.tag == qn("w:p"):
            for token in tokens(text_of(element)):
                place.setdefault(token, index)
    sources = source_tables(truth)
    tables = [e for e in outer if e.tag == qn("w:tbl")]
    order = [record.split("\t", 1) for record in truth["order"]]
    agree = total = 0
    for k, (kind, value) in enumerate(order):
        if kind != "table":
            continue
        total += 1
        best = paired_table(sources[value], tables)
        if best is None:
            continue
        at = outer.index(best[0])
        before = [place.get(tokens(v)[0], -1) for kind2, v in order[:k] if kind2 == "paragraph" and tokens(v)]
        after = [place.get(tokens(v)[0], -1) for kind2, v in order[k + 1:] if kind2 == "paragraph" and tokens(v)]
        agree += (not before or -1 < before[-1] < at) and (not after or at < after[0])
    print("order %d %d" % (agree, total))


def private_use(document):
    """Private-use characters in the body's text and in the list labels of the numbering part."""
    texts = [t.text or "" for t in document.element.body.iter(qn("w:t"))]
    try:
        numbering = document.part.numbering_part.element
        texts += [t.get(qn("w:val")) or "" for t in numbering.iter(qn("w:lvlText"))]
    except (KeyError, NotImplementedError):
        pass
    return sum(1 for text in texts for c in text if 0xE000 <= ord(c) <= 0xF8FF)


def numbering_levels(document):
    """(numId, ilvl) -> (numFmt, start) from the numbering part."""
    levels = {}
    try:
        numbering = document.part.numbering_part.element
    except (KeyError, NotImplementedError):
        return levels
    abstract = {}
    for definition in numbering.iter(qn("w:abstractNum")):
        for level in definition.iter(qn("w:lvl")):
            fmt, start = level.find(qn("w:numFmt")), level.find(qn("w:start"))
            abstract[(definition.get(qn("w:abstractNumId")), level.get(qn("w:ilvl")))] = (
                fmt.get(qn("w:val")) if fmt is not None else "decimal",
                start.get(qn("w:val")) if start is not None else "1")
    for num in numbering.iter(qn("w:num")):
        reference = num.find(qn("w:abstractNumId")).get(qn("w:val"))
        for (definition, level), value in abstract.items():
            if definition == reference:
                levels[(num.get(qn("w:numId")), level)] = value
    return levels


def compare_lists(truth, document):
    numbered = {}
    for paragraph in document.element.body.iter(qn("w:p")):
        properties = paragraph.find(qn("w:pPr") + "/" + qn("w:numPr"))
        if properties is None:
            continue
        level, number = properties.find(qn("w:ilvl")), properties.find(qn("w:numId"))
        numbered[text_of(paragraph)] = (number.get(qn("w:val")) if number is not None else "",
                                        level.get(qn("w:val")) if level is not None else "0")
    agree = 0
    for record in truth["item"]:
        level, text = record.split("\t", 1)
        agree += numbered.get(plain(text), ("", ""))[1] == level
    print("items %d %d" % (agree, len(truth["item"])))
    levels = numbering_levels(document)
    formats = 0
    for record in truth["listformat"]:
        fmt, start, text = record.split("\t", 2)
        found = numbered.get(plain(text))
        formats += found is not None and levels.get(found) == (fmt, start)
    print("listformats %d %d" % (formats, len(truth["listformat"])))


def compare_columns(truth, body):
    """The words of each section, a section ending at the paragraph that carries its properties."""
    in_columns, words = [], []
    def close(properties):
        kind = properties.find(qn("w:type")) if properties is not None else None
        cols = properties.find(qn("w:cols")) if properties is not None else None
        two = (kind is not None and kind.get(qn("w:val")) == "continuous" and cols is not None
               and int(cols.get(qn("w:num")) or 1) >= 2)
        if two:
            in_columns.extend(words)
        words.clear()
    for child in body:
        if child.tag == qn("w:sectPr"):
            close(child)
            continue
        for paragraph in [child] if child.tag == qn("w:p") else child.iter(qn("w:p")):
            words.extend(t for t in tokens(text_of(paragraph)))
            properties = paragraph.find(qn("w:pPr") + "/" + qn("w:sectPr"))
            if properties is not None:
                close(properties)
    column = [t for w in truth["column"] for t in tokens(w)]
    inside = [t for t in in_columns if t in set(column)]
    print("columns %.4f" % (1 - edit_distance(column, inside) / max(len(column), 1)))
    outside = [t for w in truth["outside"] for t in tokens(w)]
    print("outside %d %d" % (sum(1 for t in outside if t not in set(in_columns)), len(outside)))


def main(truth_name, docx_name):
    truth = collections.defaultdict(list)
    with open(truth_name, encoding="utf-8") as source:
        for line in source:
            kind, _, value = line.rstrip("\n").partition("\t")
            truth[kind].append(value)
    document = docx.Document(docx_name)
    body = document.element.body
    paragraphs = list(document.paragraphs)
    paragraphs += [Paragraph(p, document) for box in body.iter(qn("w:txbxContent")) for p in box.iter(qn("w:p"))]
    # The words and runs of table cells count with the others; the paragraphs are compared without them.
    cells = [Paragraph(p, document) for table in body.iter(qn("w:tbl"))
             if not any(a.tag == qn("w:txbxContent") for a in table.iterancestors()) for p in table.iter(qn("w:p"))]
    runs = []
    for paragraph in paragraphs + cells:
        runs_of(paragraph._p, None, runs)
        runs.append(("\n", False, False, None))
    texts = ["".join(r[0] for r in runs_of(p._p, None, [])) for p in paragraphs]
    paths = [e.get("string", "") for e in body.iter(VML_TEXTPATH)]
    read = [t for text in texts + paths + [text_of(p._p) for p in cells] for t in tokens(text)]
    source = [t for w in truth["word"] for t in tokens(w)]
    print("words %.4f" % f1(source, read))
    print("sequence %.4f" % (1 - edit_distance(source, read) / max(len(source), 1)))
    source_paragraphs = [" ".join(tokens(p)) for p in truth["paragraph"]]
    # Table text counts apart also where a table came out as paragraphs.
    cell_words = {t for record in truth["cell"] for t in tokens(record.split("\t", 4)[4])}
    read_paragraphs = [" ".join(tokens(t)) for t in texts if tokens(t) and not set(tokens(t)) <= cell_words]
    print("paragraphs %.4f" % f1([p for p in source_paragraphs if p], read_paragraphs))
    # Each word's characters with their run's formatting: a word is bold when all its letters are.
    styled = collections.defaultdict(list)
    word, flags = "", []
    for text, bold, italic, size in runs + [(" ", False, False, None)]:
        for c in text:
            if c.isspace():
                if word:
                    styled[word].append((all(f[0] for f in flags), all(f[1] for f in flags), flags[0][2]))
                word, flags = "", []
            else:
                word += c
                flags.append((bold, italic, size))
    bold, italic = set(truth["bold"]), set(truth["italic"])
    sizes = dict(entry.split("\t") for entry in truth["size"])
    agree = total = 0
    for w in [w for w in truth["word"] if len(w) > 3]:
        total += 1
        seen = styled.get(w)
        if seen and seen[0][0] == (w in bold) and seen[0][1] == (w in italic) and (
                w not in sizes or seen[0][2] == float(sizes[w])):
            agree += 1
    print("runs %d %d" % (agree, total))
    if truth["cell"]:
        compare_tables(truth, body)
    if truth["item"]:
        compare_lists(truth, document)
    if truth["column"]:
        compare_columns(truth, body)
    if truth["order"]:
        compare_order(truth, body)
    print("private %d" % private_use(document))
    wide = sum(1 for t in body.iter(qn("w:tbl")) if len(t.findall(qn("w:tr"))) == 1
               and len(t.findall(qn("w:tr") + "/" + qn("w:tc"))) > 20)
    print("widetables %d" % wide)
    for paragraph in document.paragraphs:
        print("body " + "".join(r[0] for r in runs_of(paragraph._p, None, [])).replace("\t", " "))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
