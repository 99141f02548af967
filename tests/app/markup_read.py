#!/usr/bin/python3
"""Reads the HTML, EPUB and SVG files of an export as a user's reader sees them; prints one answer per line.

  dom FILE          the body text of a DOM that a browser dumped, and "parsererror" when it holds one
  links FILE        every href of the DOM dump
  refs FILE...      the local references (src, href, url()) of written files that name no existing file
  svg FILE          the texts of the text elements in document order, their pieces (tspan) included
  epub FILE         the text of the spine's pages in spine order
  ncx FILE          the table of contents, one entry a line, indented two blanks per level
  cover FILE        the width and height of the book's cover picture
  book FILE         "ok", or what is wrong with the package: mimetype first and stored, every manifest
                    entry present, every page well-formed
  cells BBOX PAGE FILE WORD...
                    per word "ok WORD" or "bad WORD" and why: the word stands in a div of the page FILE that holds no
                    other of the words, and the div's box lies within 2 pixels of the word's box on page PAGE of the
                    pdftotext -bbox output BBOX on each side
  placed BBOX PAGE FILE
                    per text element of the drawing FILE "ok WORD", or "bad WORD X Y": its anchor lies inside the
                    box of its first word on that page, widened by one point
  words FILE...     the text nodes of HTML pages, a word broken by a hyphen at a line's end joined, as pdftotext
                    joins it
  svgwords FILE...  the text elements of drawings, a line per baseline: the elements of one baseline (and
                    transform) in the order of their x, joined where one ends (x and textLength) within a
                    fifth of the font size of where the next begins, else parted by a blank; a word broken by a
                    hyphen at a line's end joined
"""
import re
import struct
import sys
import zipfile
from urllib.parse import unquote

from lxml import etree, html

SVG = '{http://www.w3.org/2000/svg}'


def body_text(root):
    """The texts of the innermost divs (a text line or item each) joined by line breaks; the runs of one div
    are joined as they stand, since a word may be split over runs."""
    bodies = root.xpath('//*[local-name()="body"]')
    node = bodies[0] if bodies else root
    leaves = node.xpath('.//*[local-name()="div"][not(.//*[local-name()="div"])]')
    return '\n'.join(''.join(leaf.itertext()) for leaf in leaves)


def dom(path):
    with open(path, 'rb') as f:
        data = f.read()
    root = html.document_fromstring(data.decode('utf-8', 'replace') or '<html/>')
    print(body_text(root))
    if root.xpath('//*[local-name()="parsererror"]'):
        print('parsererror')


def links(path):
    with open(path, 'rb') as f:
        root = html.document_fromstring(f.read().decode('utf-8', 'replace') or '<html/>')
    for href in root.xpath('//a/@href'):
        print(href)


def refs(paths):
    import os
    for path in paths:
        with open(path, 'rb') as f:
            text = f.read().decode('utf-8', 'replace')
        names = re.findall(r'(?:src|href)="([^"]*)"', text) + re.findall(r'url\(([^)]*)\)', text)
        for name in names:
            name = name.strip('"\'')
            if not name or re.match(r'^[a-z]+:', name) or name.startswith('#'):
                continue
            target = os.path.join(os.path.dirname(path), unquote(name))
            if not os.path.exists(target):
                print(path, name)


def svg(path):
    print(' '.join(''.join(t.itertext()) for t in etree.parse(path).iter(SVG + 'text')))


def epub(path):
    z = zipfile.ZipFile(path)
    container = etree.fromstring(z.read('META-INF/container.xml'))
    root_path = container.xpath('//*[local-name()="rootfile"]/@full-path')[0]
    base = root_path.rsplit('/', 1)[0] + '/' if '/' in root_path else ''
    opf = etree.fromstring(z.read(root_path))
    items = {i.get('id'): i.get('href') for i in opf.xpath('//*[local-name()="item"]')}
    parts = []
    for ref in opf.xpath('//*[local-name()="itemref"]/@idref'):
        page = etree.fromstring(z.read(base + items[ref]))
        parts.append(body_text(page))
    print(' '.join(parts))


def ncx(path):
    z = zipfile.ZipFile(path)
    root = etree.fromstring(z.read('OEBPS/toc.ncx'))

    def walk(node, depth):
        for point in node.xpath('./*[local-name()="navPoint"]'):
            label = point.xpath('./*[local-name()="navLabel"]/*[local-name()="text"]/text()')
            print('  ' * depth + (label[0] if label else ''))
            walk(point, depth + 1)

    walk(root.xpath('//*[local-name()="navMap"]')[0], 0)


def cover(path):
    z = zipfile.ZipFile(path)
    data = next(z.read(n) for n in z.namelist() if n.endswith('_Cover.jpg'))
    i = 2
    while i < len(data):
        marker, size = data[i + 1], struct.unpack('>H', data[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack('>HH', data[i + 5:i + 9])
            print(width, height)
            return
        i += 2 + size


def book(path):
    try:
        z = zipfile.ZipFile(path)
        first = z.infolist()[0]
        if first.filename != 'mimetype' or first.compress_type != zipfile.ZIP_STORED or \
                z.read('mimetype') != b'application/epub+zip':
            print('mimetype is not the first entry, stored')
            return
        container = etree.fromstring(z.read('META-INF/container.xml'))
        root_path = container.xpath('//*[local-name()="rootfile"]/@full-path')[0]
        base = root_path.rsplit('/', 1)[0] + '/' if '/' in root_path else ''
        opf = etree.fromstring(z.read(root_path))
        names = set(z.namelist())
        for item in opf.xpath('//*[local-name()="item"]'):
            name = base + unquote(item.get('href'))
            if name not in names:
                print('missing', name)
                return
            if item.get('media-type') == 'application/xhtml+xml':
                etree.fromstring(z.read(name))
        print('ok')
    except Exception as error:  # every failure is the answer
        print('broken:', error)


def word_boxes(bbox, page):
    with open(bbox, 'rb') as f:
        root = etree.fromstring(f.read(), etree.XMLParser(resolve_entities=False, no_network=True))
    pages = root.xpath('//*[local-name()="page"]')
    boxes = {}
    for w in pages[int(page) - 1].xpath('./*[local-name()="word"]'):
        box = tuple(float(w.get(k)) for k in ('xMin', 'yMin', 'xMax', 'yMax'))
        boxes.setdefault(w.text, []).append(box)
    return boxes


def style_box(div):
    style = dict(p.split(':', 1) for p in (div.get('style') or '').replace(' ', '').split(';') if ':' in p)
    try:
        left, top = float(style['left'].rstrip('px')), float(style['top'].rstrip('px'))
        return left, top, left + float(style['width'].rstrip('px')), top + float(style['height'].rstrip('px'))
    except (KeyError, ValueError):
        return None


def cells(bbox, page, path, wanted):
    boxes = word_boxes(bbox, page)
    with open(path, 'rb') as f:
        root = html.document_fromstring(f.read().decode('utf-8', 'replace'))
    leaves = root.xpath('//*[local-name()="div"][not(.//*[local-name()="div"])]')
    texts = [(leaf, ''.join(leaf.itertext()).split()) for leaf in leaves]
    for word in wanted:
        holders = [(leaf, t) for leaf, t in texts if word in t]
        if len(holders) != 1:
            print('bad', word, 'in', len(holders), 'divs')
            continue
        leaf, t = holders[0]
        others = [w for w in t if w in wanted and w != word]
        box = style_box(leaf)
        if others:
            print('bad', word, 'shares its div with', ' '.join(others))
        elif box is None or word not in boxes:
            print('bad', word, 'without a box')
        elif max(abs(a - b) for a, b in zip(box, boxes[word][0])) > 2:
            print('bad', word, 'div', box, 'word', boxes[word][0])
        else:
            print('ok', word)


def anchor(text):
    x, y = float(text.get('x') or 0), float(text.get('y') or 0)
    moved = re.match(r'\s*translate\(\s*([-\d.e]+)[,\s]+([-\d.e]+)\s*\)', text.get('transform') or '')
    if moved:
        x, y = x + float(moved.group(1)), y + float(moved.group(2))
    return x, y


def placed(bbox, page, path):
    boxes = word_boxes(bbox, page)
    for t in etree.parse(path).iter(SVG + 'text'):
        words = ''.join(t.itertext()).split()
        if not words:
            continue
        word = words[0]
        x, y = anchor(t)
        inside = any(b[0] - 1 <= x <= b[2] + 1 and b[1] - 1 <= y <= b[3] + 1 for b in boxes.get(word, []))
        print('ok' if inside else 'bad', word, *([] if inside else [x, y]))


def joined_at_hyphens(text):
    return re.sub(r'(\w)[-\u00ad\u2010]\s*\n\s*(?=\w)', r'\1', text)


def words(paths):
    parts = []
    for path in paths:
        with open(path, 'rb') as f:
            root = html.document_fromstring(f.read().decode('utf-8', 'replace') or '<html/>')
        parts.append(joined_at_hyphens(body_text(root)))
    print('\n'.join(parts))


def number(element, name, default=0.0):
    try:
        return float((element.get(name) or '').split()[0])
    except (IndexError, ValueError):
        return default


def drawing_lines(path):
    """The drawing's text elements joined into lines of one baseline and transform each."""
    lines = {}
    for t in etree.parse(path).iter(SVG + 'text'):
        text = ''.join(t.itertext())
        if text.strip():
            key = (t.get('transform') or '', round(number(t, 'y'), 1))
            lines.setdefault(key, []).append((number(t, 'x'), number(t, 'textLength'), number(t, 'font-size', 12), text))
    out = []
    for key in sorted(lines, key=lambda k: (k[0], k[1])):
        line, end = '', None
        for x, length, size, text in sorted(lines[key], key=lambda item: item[0]):
            # an element set back over the one before is a word of its own, not a piece of it
            if line and (end is None or abs(x - end) > size / 5):
                line += ' '
            line += text
            end = x + length if length > 0 else None
        out.append(line)
    return '\n'.join(out)


def svg_words(paths):
    print('\n'.join(joined_at_hyphens(drawing_lines(path)) for path in paths))


if __name__ == '__main__':
    mode, args = sys.argv[1], sys.argv[2:]
    if mode in ('refs', 'words', 'svgwords'):
        {'refs': refs, 'words': words, 'svgwords': svg_words}[mode](args)
    elif mode == 'cells':
        cells(args[0], args[1], args[2], args[3:])
    elif mode == 'placed':
        placed(args[0], args[1], args[2])
    else:
        {'dom': dom, 'links': links, 'svg': svg, 'epub': epub, 'ncx': ncx, 'cover': cover, 'book': book}[mode](args[0])
