#!/usr/bin/python3
"""The Word export's documents against the source they were set from, read by python-docx.

Usage: docx_groundtruth.py TRUTH DOCX
TRUTH has one record per line, fields separated by tabs: "word W" in reading order (notes where the
page shows them, after its body text), "paragraph TEXT", "bold W", "italic W", "size W POINTS".
Prints, one per line: "words F1", "sequence S", "paragraphs F1", "runs AGREE TOTAL",
"body TEXT" for every body paragraph python-docx reads (hyperlink runs included).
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
    """(text, bold, italic, size) of every run below the element, outside nested text boxes."""
    for child in element:
        if child.tag == qn("w:txbxContent"):
            continue
        if child.tag == qn("w:r"):
            run = docx.text.run.Run(child, None)
            size = run.font.size.pt if run.font.size is not None else None
            text = "".join(" " if t.tag == qn("w:tab") else t.text or "" for t in child
                           if t.tag in (qn("w:t"), qn("w:tab")))
            out.append((text, bool(run.bold), bool(run.italic), size))
        else:
            runs_of(child, flags, out)
    return out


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
    runs = []
    for paragraph in paragraphs:
        runs_of(paragraph._p, None, runs)
        runs.append(("\n", False, False, None))
    texts = ["".join(r[0] for r in runs_of(p._p, None, [])) for p in paragraphs]
    paths = [e.get("string", "") for e in body.iter(VML_TEXTPATH)]
    read = [t for text in texts + paths for t in tokens(text)]
    source = [t for w in truth["word"] for t in tokens(w)]
    print("words %.4f" % f1(source, read))
    print("sequence %.4f" % (1 - edit_distance(source, read) / max(len(source), 1)))
    source_paragraphs = [" ".join(tokens(p)) for p in truth["paragraph"]]
    read_paragraphs = [" ".join(tokens(t)) for t in texts if tokens(t)]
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
    for paragraph in document.paragraphs:
        print("body " + "".join(r[0] for r in runs_of(paragraph._p, None, [])).replace("\t", " "))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
