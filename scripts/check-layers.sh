#!/usr/bin/env bash
# Fails on an #include that points down the folder levels, or from one exporter into another.
#   scripts/check-layers.sh [--levels] [TREE]   (TREE: the folder holding src/ and tests/, default this one)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exec python3 - "$here" "$@" <<'PY'
import os, re, sys

LEVELS = [
    ("base services", ["platform", "raster", "fonts"]),
    ("document formats", ["office", "word", "spreadsheet", "presentation"]),
    ("PDF library", ["pdf/core", "pdf/colour", "pdf/fonts", "pdf/security", "pdf/interactive"]),
    ("renderer, page model, analysis", ["render", "graphic", "analysis"]),
    ("exporters", ["export/pipeline", "export/image", "export/word", "export/excel", "export/ppt",
                   "export/html", "export/vector"]),
    ("front ends", ["shell", "ui", "app"]),
]
SHARED_EXPORT = "export/pipeline"
# Test helpers beside the test programs and the fuzz targets may use every folder.
UNRESTRICTED_TESTS = ["", "fuzz"]

ORDER = [f for _, folders in LEVELS for f in folders]
POSITION = {f: i for i, f in enumerate(ORDER)}

args = sys.argv[1:]
tree = args.pop(0)
if args and args[0] == "--levels":
    for n, (name, folders) in enumerate(LEVELS, 1):
        print(f"{n}. {name}: {' '.join(folders)}")
    print("A folder includes its own folder and those listed before it; an exporter includes no other "
          f"exporter but {SHARED_EXPORT}.")
    sys.exit(0)
if args:
    tree = os.path.abspath(args[0])

SRC, TESTS = os.path.join(tree, "src"), os.path.join(tree, "tests")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".inc")


def walk(top):
    for d, dirs, files in os.walk(top):
        dirs.sort()
        for f in sorted(files):
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.join(d, f)


def folder_of(path, top):
    """The level-list folder a file under top belongs to, the longest that matches; None if none does."""
    rel = os.path.relpath(os.path.dirname(path), top).replace(os.sep, "/")
    rel = "" if rel == "." else rel
    best = None
    for f in ORDER:
        if rel == f or rel.startswith(f + "/"):
            if best is None or len(f) > len(best):
                best = f
    return best, rel


def source_folders():
    return sorted({os.path.dirname(p) for p in walk(SRC)})


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
search_path = source_folders() + [SRC]


def resolve(name, including, in_tests):
    candidates = [os.path.dirname(including)] + search_path + ([TESTS] if in_tests else [])
    for d in candidates:
        p = os.path.normpath(os.path.join(d, name))
        if os.path.isfile(p):
            return p
    return None


def kind_of(path):
    """(folder, is_test, relative folder) of a file under src/ or tests/, or None outside both."""
    for top, is_test in ((SRC, False), (TESTS, True)):
        if os.path.commonpath([path, top]) == top:
            folder, rel = folder_of(path, top)
            return folder, is_test, rel
    return None


def test_unrestricted(rel):
    return any(rel == u or (u and rel.startswith(u + "/")) for u in UNRESTRICTED_TESTS) and \
        not any(rel == f or rel.startswith(f + "/") for f in ORDER)


def verdict(src_folder, dst_folder):
    if src_folder == dst_folder:
        return None
    exporters = set(LEVELS[4][1]) - {SHARED_EXPORT}
    if src_folder in exporters and dst_folder in exporters:
        return "goes from one exporter into another"
    if POSITION[dst_folder] > POSITION[src_folder]:
        return "points down the levels"
    return None


faults, count, unknown = [], 0, set()
for top in (SRC, TESTS):
    for path in walk(top):
        src = kind_of(path)
        folder, is_test, rel = src
        if is_test and test_unrestricted(rel):
            continue
        if folder is None:
            unknown.add(os.path.relpath(os.path.dirname(path), tree))
            continue
        with open(path, encoding="utf-8", errors="replace") as fh:
            for lineno, line in enumerate(fh, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(m.group(1), path, is_test)
                dst = kind_of(target) if target else None
                if not dst:
                    continue
                dst_folder, dst_test, dst_rel = dst
                if dst_folder is None:
                    if dst_test and test_unrestricted(dst_rel):
                        continue
                    unknown.add(os.path.relpath(os.path.dirname(target), tree))
                    continue
                count += 1
                why = verdict(folder, dst_folder)
                if why:
                    faults.append(f"{os.path.relpath(path, tree)}:{lineno}: #include \"{m.group(1)}\" "
                                  f"({dst_folder}) {why} from {folder}")

for d in sorted(unknown):
    faults.append(f"{d}: folder not in the level list (scripts/check-layers.sh --levels)")
for f in faults:
    print(f)
if faults:
    print(f"check-layers: {len(faults)} of {count} includes break the folder levels", file=sys.stderr)
    sys.exit(1)
print(f"check-layers: {count} includes follow the folder levels")
PY
