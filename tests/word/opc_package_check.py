#!/usr/bin/python3
"""Checks OPC packages (DOCX, XLSX, ...) against the ECMA-376 Part 2 rules that matter to readers.

Usage: opc_package_check.py PACKAGE...
Prints each failure as "<file>: <rule>", then "packages: N of M conform"; exits 1 unless all conform.
Standard library only.
"""
import posixpath
import struct
import sys
import urllib.parse
import xml.etree.ElementTree as ET
import zipfile

# Relationships whose targets lie outside the package: links, other workbooks and linked OLE objects.
EXTERNAL_KINDS = ("/hyperlink", "/externalLinkPath", "/xlPathMissing", "/oleObject")
CT_NS = "{http://schemas.openxmlformats.org/package/2006/content-types}"
REL_NS = "{http://schemas.openxmlformats.org/package/2006/relationships}"
OFFICE_DOCUMENT = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"
CORE_PROPERTIES = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"
CORE_TYPE = "application/vnd.openxmlformats-package.core-properties+xml"
MAIN_TYPES = {
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
    "application/vnd.ms-word.document.macroEnabled.main+xml",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
    "application/vnd.ms-excel.sheet.macroEnabled.main+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml",
}


def valid_part_name(name):
    if not name or name.startswith("/") or name.endswith("/") or "\\" in name:
        return False
    for segment in name.split("/"):
        if not segment or segment.endswith(".") or "%2f" in segment.lower() or "%5c" in segment.lower():
            return False
    return True


def container_failures(data, infos):
    """Entries are stored or deflated, not encrypted, without data descriptors, and no ZIP64 record is used."""
    failures = []
    if b"PK\x06\x06" in data[-(22 + 65535 + 76):] or b"PK\x06\x07" in data[-(22 + 65535 + 20):]:
        failures.append("ZIP64 end records")
    for info in infos:
        local = data[info.header_offset:info.header_offset + 30]
        local_flags = struct.unpack("<H", local[6:8])[0] if len(local) == 30 else 0
        flags = info.flag_bits | local_flags
        if info.compress_type not in (zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED):
            failures.append("compression method %d in %s" % (info.compress_type, info.filename))
        if flags & 0x1:
            failures.append("encrypted entry %s" % info.filename)
        if flags & 0x8:
            failures.append("data descriptor in %s" % info.filename)
        extra = info.extra
        while len(extra) >= 4:
            tag, size = struct.unpack("<HH", extra[:4])
            if tag == 0x0001:
                failures.append("ZIP64 extra field in %s" % info.filename)
            extra = extra[4 + size:]
    return failures


def content_types(archive, failures):
    defaults, overrides = {}, {}
    root = ET.fromstring(archive.read("[Content_Types].xml"))
    for element in root:
        if element.tag == CT_NS + "Default":
            extension = element.get("Extension", "").lower()
            if extension in defaults:
                failures.append("two Defaults for extension %s" % extension)
            defaults[extension] = element.get("ContentType", "")
        elif element.tag == CT_NS + "Override":
            part = element.get("PartName", "").lstrip("/").lower()
            if part in overrides:
                failures.append("two Overrides for /%s" % part)
            overrides[part] = element.get("ContentType", "")
    return defaults, overrides


def relationship_failures(archive, parts, type_of):
    failures = []
    for rels in (p for p in parts if p.lower().endswith(".rels")):
        try:
            root = ET.fromstring(archive.read(parts[rels]))
        except ET.ParseError as error:
            failures.append("%s is not well-formed: %s" % (rels, error))
            continue
        folder = posixpath.dirname(posixpath.dirname(rels))
        ids = set()
        for rel in root.iter(REL_NS + "Relationship"):
            rid, kind, target = rel.get("Id"), rel.get("Type", ""), rel.get("Target", "")
            if rid in ids:
                failures.append("duplicate Id %s in %s" % (rid, rels))
            ids.add(rid)
            if rel.get("TargetMode") == "External":
                if not kind.endswith(EXTERNAL_KINDS):
                    failures.append("external target of a %s relationship in %s" % (kind, rels))
                continue
            path = urllib.parse.unquote(target.split("#")[0])
            resolved = posixpath.normpath(path.lstrip("/") if path.startswith("/") else posixpath.join(folder, path))
            if resolved.lower() not in type_of:
                failures.append("target %s of %s does not resolve" % (target, rels))
                continue
            if rels.lower() == "_rels/.rels" and kind == OFFICE_DOCUMENT and type_of[resolved.lower()] not in MAIN_TYPES:
                failures.append("officeDocument target %s has content type %s" % (target, type_of[resolved.lower()]))
            if kind == CORE_PROPERTIES and type_of[resolved.lower()] != CORE_TYPE:
                failures.append("core properties %s have content type %s" % (target, type_of[resolved.lower()]))
    return failures


def package_failures(path):
    with open(path, "rb") as file:
        data = file.read()
    with zipfile.ZipFile(path) as archive:
        infos = archive.infolist()
        failures = container_failures(data, infos)
        names = [info.filename for info in infos if not info.filename.endswith("/")]
        if "[Content_Types].xml" not in names:
            return failures + ["no [Content_Types].xml at the root"]
        parts, seen = {}, set()
        for name in names:
            if name == "[Content_Types].xml":
                continue
            if not valid_part_name(name):
                failures.append("invalid part name %s" % name)
            if name.lower() in seen:
                failures.append("part names equal but for case: %s" % name)
            seen.add(name.lower())
            parts[name] = name
        defaults, overrides = content_types(archive, failures)
        type_of = {}
        for name in parts:
            base = posixpath.basename(name)
            extension = base.rsplit(".", 1)[1].lower() if "." in base else ""
            kind = overrides.get(name.lower(), defaults.get(extension))
            if not kind:
                failures.append("no content type for %s" % name)
            type_of[name.lower()] = kind
        for part in overrides:
            if part not in type_of:
                failures.append("Override names the missing part /%s" % part)
        failures += relationship_failures(archive, parts, type_of)
        package_rels = ET.fromstring(archive.read("_rels/.rels")) if "_rels/.rels" in parts else None
        if package_rels is None or not any(r.get("Type") == OFFICE_DOCUMENT for r in package_rels):
            failures.append("no officeDocument relationship in _rels/.rels")
    return failures


def main(paths):
    conforming = 0
    for path in paths:
        try:
            failures = package_failures(path)
        except (zipfile.BadZipFile, ET.ParseError, KeyError, OSError) as error:
            failures = ["unreadable: %s" % error]
        for failure in failures:
            print("%s: %s" % (path, failure))
        conforming += not failures
    print("packages: %d of %d conform" % (conforming, len(paths)))
    return 0 if conforming == len(paths) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
