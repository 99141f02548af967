#!/usr/bin/python3
"""Writes a copy of a PDF without the text that the program leaves out by default, for pdftotext to read
as a reference: text shown in render mode 7 (clipping only), in mode 3 unless --keep-mode-3 is given, and
annotations drawn fully transparent (/CA 0); every annotation with --without-annotations, every one but
the form fields' widgets with --only-field-annotations, every one but the free-text annotations with
--only-free-text-annotations, for an export that leaves their text out; with
--annotations-only the text is kept and only annotations are removed. Prints "saved" when anything was
removed, else nothing; with --probe (and no OUT) it only prints "annotations" where it would remove one.

  visible_copy.py IN OUT [--keep-mode-3] [--without-annotations | --only-field-annotations |
                  --only-free-text-annotations] [--annotations-only]
  visible_copy.py IN --probe [--without-annotations | --only-field-annotations | --only-free-text-annotations]
"""
import sys

import pikepdf

SHOWING = {"Tj", "TJ", "'", '"'}
# The one kind of annotation whose text an export writes, by the option that names it.
KEPT_KINDS = {"--only-field-annotations": pikepdf.Name.Widget, "--only-free-text-annotations": pikepdf.Name.FreeText}


def visible_operations(operations, hidden_modes):
    """The page's operations without the text shown in a hidden render mode; whether any was dropped."""
    kept, dropped = [], False
    mode, saved = 0, []
    for operands, operator in operations:
        name = str(operator)
        if name == "q":
            saved.append(mode)
        elif name == "Q" and saved:
            mode = saved.pop()
        elif name == "Tr" and operands:
            try:
                mode = int(operands[0])
            except (TypeError, ValueError):
                pass
        if name in SHOWING and mode in hidden_modes:
            dropped = True
            continue
        kept.append((operands, operator))
    return kept, dropped


def transparent(annotation):
    try:
        return float(annotation.get("/CA", 1)) == 0
    except (TypeError, ValueError):
        return False


def left_out(annotation, options):
    """Whether the export leaves the annotation's text out."""
    if not isinstance(annotation, pikepdf.Dictionary):
        return "--without-annotations" in options
    if "--without-annotations" in options:
        return True
    if any(option in options and annotation.get("/Subtype") != kind for option, kind in KEPT_KINDS.items()):
        return True
    return transparent(annotation)


def probe(source, options):
    with pikepdf.open(source) as pdf:
        for page in pdf.pages:
            annotations = page.obj.get("/Annots")
            if isinstance(annotations, pikepdf.Array) and any(left_out(a, options) for a in annotations):
                print("annotations")
                return


def main():
    if sys.argv[2:3] == ["--probe"]:
        probe(sys.argv[1], sys.argv[3:])
        return
    source, target = sys.argv[1], sys.argv[2]
    hidden = set() if "--annotations-only" in sys.argv[3:] else {7} if "--keep-mode-3" in sys.argv[3:] else {3, 7}
    changed = False
    with pikepdf.open(source) as pdf:
        for page in pdf.pages:
            try:
                operations, dropped = visible_operations(pikepdf.parse_content_stream(page), hidden) if hidden else ([], False)
            except Exception:
                operations, dropped = [], False
            if dropped:
                page.obj["/Contents"] = pdf.make_stream(pikepdf.unparse_content_stream(operations))
                changed = True
            annotations = page.obj.get("/Annots")
            if isinstance(annotations, pikepdf.Array):
                kept = [a for a in annotations if not left_out(a, sys.argv[3:])]
                if len(kept) != len(annotations):
                    page.obj["/Annots"] = pikepdf.Array(kept)
                    changed = True
        if changed:
            pdf.save(target)
            print("saved")


if __name__ == "__main__":
    main()
