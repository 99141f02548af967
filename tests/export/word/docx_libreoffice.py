#!/usr/bin/python3
"""LibreOffice's text and HTML of a Word export's document against what python-docx reads of it.

Usage: docx_libreoffice.py TRUTH DOCX TXT HTML
TXT and HTML are LibreOffice's conversions of DOCX ("txt:Text" and "html"); TRUTH is the source's
record file of docx_groundtruth.py. Prints, one per line:
- "text AGREE": 1 when LibreOffice's non-empty lines are, as a multiset, python-docx's body
  paragraphs outside position frames and the paragraphs of every table cell, those of floating tables
  optional (LibreOffice's text leaves out a floating table it sets in a frame, as it does frames);
  then "missing TEXT" and "extra TEXT" for the lines that differ;
- "html AGREE": 1 when every table of the document appears in the HTML with its rows and a colspan
  on each cell that spans grid columns;
- "sourcetables AGREE TOTAL": the source tables whose HTML table (the one sharing most cell texts)
  has the source's rows and colspan 2 on the source's spanned cells.
Lines are compared by their tokens of more than three characters, so list labels do not count.
"""
import collections
import html.parser
import sys

import docx
from docx.oxml.ns import qn

from docx_groundtruth import plain, text_of, tokens


def key(text):
    return " ".join(tokens(text))


def paragraph_text(element):
    """The text with tabs as blanks and line breaks as new lines, as LibreOffice's text shows it, text
    boxes left out."""
    text = []
    for child in element:
        if child.tag == qn("w:t"):
            text.append(child.text or "")
        elif child.tag == qn("w:tab"):
            text.append(" ")
        elif child.tag == qn("w:br"):
            text.append("\n")
        elif child.tag != qn("w:txbxContent"):
            text.append(paragraph_text(child))
    return "".join(text)


def floating(paragraph):
    return any(table.find(qn("w:tblPr") + "/" + qn("w:tblpPr")) is not None
               for table in paragraph.iterancestors(qn("w:tbl")))


def docx_lines(body, floating_tables):
    """The lines LibreOffice's text shows: those in floating tables when floating_tables, else the others."""
    lines = []
    for paragraph in body.iter(qn("w:p")):
        ancestors = [a.tag for a in paragraph.iterancestors()]
        if qn("w:txbxContent") in ancestors or floating(paragraph) != floating_tables:
            continue
        in_table = qn("w:tc") in ancestors
        if not in_table and paragraph.find(qn("w:pPr") + "/" + qn("w:framePr")) is not None:
            continue
        lines.extend(key(line) for line in paragraph_text(paragraph).split("\n"))
    return [line for line in lines if line]


def docx_tables(body):
    """Per table: per row, (text, grid span) of each cell."""
    tables = []
    for table in body.iter(qn("w:tbl")):
        rows = []
        for row in table.findall(qn("w:tr")):
            cells = []
            for cell in row.findall(qn("w:tc")):
                span = cell.find(qn("w:tcPr") + "/" + qn("w:gridSpan"))
                cells.append((text_of(cell), int(span.get(qn("w:val"))) if span is not None else 1))
            rows.append(cells)
        tables.append(rows)
    return tables


class HtmlTables(html.parser.HTMLParser):
    """Per table: per row, (text, colspan) of each cell; nested tables apart."""

    def __init__(self):
        super().__init__()
        self.tables, self.open, self.cell = [], [], None

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.open.append([])
            self.tables.append(self.open[-1])
        elif tag == "tr" and self.open:
            self.open[-1].append([])
        elif tag in ("td", "th") and self.open and self.open[-1]:
            self.cell = [[], int(dict(attrs).get("colspan") or 1)]
            self.open[-1][-1].append(self.cell)

    def handle_endtag(self, tag):
        if tag == "table" and self.open:
            self.open.pop()
        elif tag in ("td", "th"):
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell[0].append(data)

    def result(self):
        return [[[(plain("".join(text)), span) for text, span in row] for row in table] for table in self.tables]


def matching(rows, tables):
    """The HTML table sharing most cell texts with the rows."""
    texts = {text for row in rows for text, _ in row if text}
    return max(tables, key=lambda t: len(texts & {text for row in t for text, _ in row}), default=None)


def same_rows(expected, found):
    """Row by row the same non-empty texts and the same spans over one column."""
    if found is None or len(found) != len(expected):
        return False
    for want, got in zip(expected, found):
        if [text for text, _ in want if text] != [text for text, _ in got if text]:
            return False
        if [span for _, span in want if span > 1] != [span for _, span in got if span > 1]:
            return False
    return True


def source_rows(truth):
    tables = collections.defaultdict(lambda: collections.defaultdict(list))
    for record in truth["cell"]:
        table, row, column, span, text = record.split("\t", 4)
        tables[table][int(row)].append((int(column), plain(text), int(span)))
    return [[[(text, span) for _, text, span in sorted(cells)] for _, cells in sorted(rows.items())]
            for _, rows in sorted(tables.items())]


def main(truth_name, docx_name, txt_name, html_name):
    truth = collections.defaultdict(list)
    with open(truth_name, encoding="utf-8") as source:
        for line in source:
            kind, _, value = line.rstrip("\n").partition("\t")
            truth[kind].append(value)
    body = docx.Document(docx_name).element.body
    with open(txt_name, encoding="utf-8-sig") as text:
        libreoffice = [key(line) for line in text]
    expected = collections.Counter(docx_lines(body, False))
    found = collections.Counter(line for line in libreoffice if line) - collections.Counter(docx_lines(body, True))
    print("text %d" % (expected == found))
    for line in (expected - found).elements():
        print("missing " + line)
    for line in (found - expected).elements():
        print("extra " + line)
    parser = HtmlTables()
    with open(html_name, encoding="utf-8", errors="replace") as page:
        parser.feed(page.read())
    tables = parser.result()
    print("html %d" % all(same_rows(rows, matching(rows, tables)) for rows in docx_tables(body)))
    sources = source_rows(truth)
    agree = sum(1 for rows in sources if same_rows(rows, matching(rows, tables)))
    print("sourcetables %d %d" % (agree, len(sources)))


if __name__ == "__main__":
    main(*sys.argv[1:5])
