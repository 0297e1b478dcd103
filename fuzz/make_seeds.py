#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets from the tests' own fixtures.

The tests keep their inputs as tables of C string literals, one line of a file
per literal; every run of such lines becomes one seed file. Run from the
repository root: fuzz/make_seeds.py (it replaces fuzz/corpus/).
"""
import hashlib
import pathlib
import re
import shutil

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"

SOURCES = {
    "line_list": ["common/line_list_test.cpp"],
    "pascal": ["converter/pascal_rewriter_test.cpp", "converter/renaming_test.cpp"],
    "form": ["converter/form_rewriter_test.cpp", "converter/unwanted_test.cpp"],
    "po_merge": ["converter/po_merge_test.cpp"],
    "migrate_pascal": ["migrator/pascal_migration_test.cpp", "migrator/replacement_list_test.cpp"],
    "migrate_form": ["migrator/form_migration_test.cpp", "migrator/collections_test.cpp"],
    "ini": ["formstate/user_ini_test.cpp", "formstate/placement_test.cpp"],
    "form_text": ["forms/form_text_parser_test.cpp", "forms/form_text_writer_test.cpp"],
}
TARGETS = {
    "line_list": ["line_list"],
    "pascal_current": ["pascal"],
    "pascal_earlier": ["pascal"],
    "form_current": ["form"],
    "form_earlier": ["form"],
    "lazarus_form": ["form"],
    "po_merge": ["po_merge"],
    "migrate_pascal": ["migrate_pascal"],
    "migrate_form": ["migrate_form"],
    "ini": ["ini"],
    "form_text": ["form", "form_text"],
    "binary_form": ["binary_form"],
}

LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
# A brace group holding only string literals: the lines of one input or output.
GROUP = re.compile(r'\{\s*((?:"(?:[^"\\]|\\.)*"\s*,?\s*)+)\}')


def unescape(s):
    out = bytearray()
    i = 0
    raw = s.encode("utf-8")
    simple = {ord("n"): 10, ord("r"): 13, ord("t"): 9, ord("0"): 0, ord("\\"): 92, ord('"'): 34, ord("'"): 39}
    while i < len(raw):
        c = raw[i]
        if c == 92 and i + 1 < len(raw):
            n = raw[i + 1]
            if n == ord("x"):
                j = i + 2
                while j < len(raw) and j < i + 4 and chr(raw[j]) in "0123456789abcdefABCDEF":
                    j += 1
                out.append(int(raw[i + 2:j], 16))
                i = j
                continue
            out.append(simple.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return bytes(out)


def seeds(path):
    text = (ROOT / path).read_text(encoding="utf-8", errors="replace")
    found = []
    for group in GROUP.finditer(text):
        lines = [unescape(m) for m in LITERAL.findall(group.group(1))]
        if len(lines) >= 2:
            found.append(b"\n".join(lines) + b"\n")
    # Whole texts written as one literal with its line ends.
    for m in LITERAL.finditer(text):
        if "\\n" in m.group(1) or "\\r" in m.group(1):
            found.append(unescape(m.group(1)))
    return found


def short(b):
    return bytes([len(b)]) + b


def le(v, n):
    return (v & ((1 << (8 * n)) - 1)).to_bytes(n, "little")


def binary_forms():
    """A few binary forms: every value type, headers, a resource, nesting."""
    values = [
        b"\x00", b"\x01\x02\x05\x06\x01a\x00", b"\x02\xfb", b"\x03" + le(300, 2), b"\x04" + le(70000, 4),
        b"\x05" + bytes(7) + b"\xc0\xfe\x3f", b"\x06" + short(b"abc"), b"\x07" + short(b"clBtnFace"), b"\x08", b"\x09",
        b"\x0a" + le(3, 4) + b"\x01\xab\xff", b"\x0b" + short(b"akLeft") + short(b"akTop") + b"\x00",
        b"\x0c" + le(70, 4) + b"x" * 70, b"\x0d",
        b"\x0e\x01" + short(b"Name") + b"\x06" + short(b"a") + b"\x00\x02\x03\x01\x00\x00",
        b"\x0f" + le(0x3FC00000, 4), b"\x10" + le(15000, 8), b"\x11" + le(0x40E1D5D000000000, 8),
        b"\x12" + le(2, 4) + b"\xe9\x00\x2d\x4e", b"\x13" + le(1 << 32, 8), b"\x14" + le(3, 4) + b"\xc3\xa3o",
    ]
    props = b"".join(short(b"P%d" % i) + v for i, v in enumerate(values))
    child = b"\xf3\x02\x01" + short(b"TButton") + short(b"B") + short(b"Caption") + b"\x06" + short(b"Ok") + b"\x00\x00"
    stream = b"TPF0" + short(b"TForm1") + short(b"Form1") + props + b"\x00" + child + b"\x00"
    resource = b"\xff\x0a\x00TFORM1\x00\x30\x10" + le(len(stream), 4) + stream
    nested = b"TPF0" + short(b"TF") + short(b"F") + short(b"P") + b"\x01" * 40 + b"\x00" * 40 + b"\x00\x00"
    one_by_one = [b"TPF0" + short(b"TF") + short(b"F") + short(b"P") + v + b"\x00\x00" for v in values]
    return [stream, resource, nested] + one_by_one


def main():
    shutil.rmtree(CORPUS, ignore_errors=True)
    pools = {name: [s for f in files for s in seeds(f)] for name, files in SOURCES.items()}
    po = ROOT / "converter/testdata/po"
    fr = b"\n".join((po / "fr.po").read_bytes().splitlines()[:80]) + b"\n"
    en = b"\n".join((po / "en.po").read_bytes().splitlines()[:80]) + b"\n"
    pools["po_merge"] += [fr, en, fr + b"\0" + en]
    pools["binary_form"] = binary_forms()
    for target, pool_names in TARGETS.items():
        d = CORPUS / target
        d.mkdir(parents=True)
        for pool in pool_names:
            for s in pools[pool]:
                (d / hashlib.sha1(s).hexdigest()[:16]).write_bytes(s)
        print(target, len(list(d.iterdir())))


main()
