#!/usr/bin/python3
"""Prints the VML shapes, the comments and the commented words of a DOCX file, one record a line:
shape<TAB>kind<TAB>left<TAB>top<TAB>width<TAB>height<TAB>z-index<TAB>flags, comment<TAB>date<TAB>text and
commented<TAB>text of the first run after a comment range starts."""
import re
import sys
import docx

W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
V = '{urn:schemas-microsoft-com:vml}'


def points(style, name):
    found = re.search(name + r':(-?[0-9.]+)pt', style)
    return float(found.group(1)) if found else 0.0


def main(path):
    document = docx.Document(path)
    body = document.element.body
    for kind in ('rect', 'oval', 'line', 'shape'):
        for shape in body.iter(V + kind):
            style = shape.get('style', '')
            left, top = points(style, 'margin-left'), points(style, 'margin-top')
            width, height = points(style, 'width'), points(style, 'height')
            if kind == 'line':
                x1, y1 = (float(v.rstrip('pt')) for v in shape.get('from').split(','))
                x2, y2 = (float(v.rstrip('pt')) for v in shape.get('to').split(','))
                left, top, width, height = min(x1, x2), min(y1, y2), abs(x2 - x1), abs(y2 - y1)
            flags = []
            stroke = shape.find(V + 'stroke')
            for arrow in ('startarrow', 'endarrow'):
                if stroke is not None and stroke.get(arrow) not in (None, 'none'):
                    flags.append(arrow)
            if shape.get('path'):
                flags.append('path')
            if shape.find(V + 'imagedata') is not None:
                flags.append('picture')
            found = re.search(r'z-index:(-?[0-9]+)', style)
            z = int(found.group(1)) if found else 0
            print('shape\t%s\t%.2f\t%.2f\t%.2f\t%.2f\t%d\t%s' % (kind, left, top, width, height, z, ','.join(flags)))
    for part in document.part.package.parts:
        if part.partname.endswith('/comments.xml'):
            root = docx.oxml.parse_xml(part.blob)
            for comment in root.iter(W + 'comment'):
                text = ''.join(t.text or '' for t in comment.iter(W + 't'))
                print('comment\t%s\t%s' % (comment.get(W + 'date'), text))
    for paragraph in body.iter(W + 'p'):
        started = False
        for child in paragraph.iter():
            if child.tag == W + 'commentRangeStart':
                started = True
            elif started and child.tag == W + 't':
                print('commented\t%s' % child.text)
                started = False


if __name__ == '__main__':
    main(sys.argv[1])
