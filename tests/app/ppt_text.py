#!/usr/bin/python3
"""Prints the text that the slides of a PowerPoint 97 presentation hold, as it stands in their text atoms,
one atom a line; the masters' placeholder texts are left out.

  ppt_text.py FILE
"""
import struct
import sys

import olefile

CONTAINER, SLIDE, TEXT_CHARS, TEXT_BYTES = 0xF, 1006, 4000, 4008


def texts(data, start, end, in_slide, out):
    at = start
    while at + 8 <= end:
        version_instance, kind, length = struct.unpack_from('<HHI', data, at)
        body, at = at + 8, min(at + 8 + length, end)
        if version_instance & 0xF == CONTAINER:
            texts(data, body, at, in_slide or kind == SLIDE, out)
        elif in_slide and kind == TEXT_CHARS:
            out.append(data[body:at].decode('utf-16-le', 'replace'))
        elif in_slide and kind == TEXT_BYTES:
            out.append(data[body:at].decode('latin-1'))


def main():
    data = olefile.OleFileIO(sys.argv[1]).openstream('PowerPoint Document').read()
    out = []
    texts(data, 0, len(data), False, out)
    for text in out:
        print(text.replace('\r', '\n').replace('\x0b', '\n'))


if __name__ == '__main__':
    main()
