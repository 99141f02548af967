#!/usr/bin/python3
"""Lists a compound file as olefile reads it: one line per storage and stream (path as hex of its UTF-8
bytes, size and SHA-256 of the stream's bytes), sorted, then one line of summary metadata with the texts
as hex bytes and the code page modulo 65536."""
import hashlib
import sys

import olefile


def hexed(value):
    if value is None:
        return "-"
    if isinstance(value, str):
        value = value.encode("utf-8")
    return value.hex().upper() if value else "-"


def main(path):
    ole = olefile.OleFileIO(path)
    lines = []
    for entry in ole.listdir(streams=True, storages=True):
        name = "/".join(entry)
        key = name.encode("utf-8").hex().upper()
        if ole.get_type(name) == olefile.STGTY_STORAGE:
            lines.append("storage %s" % key)
        else:
            data = ole.openstream(name).read()
            lines.append("stream %s %d %s" % (key, len(data), hashlib.sha256(data).hexdigest().upper()))
    for line in sorted(lines):
        print(line)
    meta = ole.get_metadata()
    codepage = "-" if meta.codepage is None else str(meta.codepage % 65536)
    slides = "-" if meta.slides is None else str(meta.slides)
    print("meta title=%s subject=%s author=%s keywords=%s comments=%s codepage=%s slides=%s" % (
        hexed(meta.title), hexed(meta.subject), hexed(meta.author), hexed(meta.keywords),
        hexed(meta.comments), codepage, slides))


if __name__ == "__main__":
    main(sys.argv[1])
