#!/usr/bin/python3
"""Prints the hyperlinks python-docx finds in DOCX files, for comparison with the model.

Usage: docx_links.py FILE...
Per file: "file <name>", then one "link" line per hyperlink with its target (external URL, or "#"
and the bookmark) and its text, tab-separated; white space inside texts collapsed to single spaces.
"""
import os
import sys

import docx
from docx.oxml.ns import qn


def main(paths):
    for path in paths:
        document = docx.Document(path)
        print("file", os.path.basename(path))
        for paragraph in document.paragraphs:
            for link in paragraph._p.iter(qn("w:hyperlink")):
                rid = link.get(qn("r:id"))
                target = document.part.rels[rid].target_ref if rid else "#" + (link.get(qn("w:anchor")) or "")
                text = "".join(t.text or "" for t in link.iter(qn("w:t")))
                print("link", target, " ".join(text.split()), sep="\t")


if __name__ == "__main__":
    main(sys.argv[1:])
