#!/usr/bin/env python3
"""Cuts the game's fonts down to the characters it can show, for the browser's download.

  webfonts.py CONTENT_DIR OUT_DIR FONT...
  webfonts.py --check CONTENT_DIR FONT...

The characters: printable ASCII, and every character of the text tables (resources/Text) and of
every string in the content's JSON files. Each FONT is written to OUT_DIR under its own name.
With --check nothing is written: each FONT, and its cut-down copy, must have a glyph for every
character of every text table; the missing ones are listed (table, key, character) and the exit
code is 1.
"""
import json
import pathlib
import subprocess
import sys
import tempfile


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)


def table_entries(content):
    """(table name, key, text) of every line of every text table."""
    for table in sorted((content / "resources" / "Text").glob("*.txt")):
        for line in table.read_text(encoding="utf-8").splitlines():
            key, comma, text = line.partition(",")
            if comma:
                yield table.name, key, text.replace("<br>", "\n")


def shown(c):
    return c.isprintable() and c != " " or c == "\u3000"


def characters(content):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars |= set("…・、。「」（）！？ー　")  # punctuation the GUI and the tables may add
    for _, _, text in table_entries(content):
        chars |= set(text)
    for doc in content.rglob("*.json"):
        try:
            for s in strings(json.loads(doc.read_text(encoding="utf-8"))):
                chars |= set(s)
        except (ValueError, UnicodeDecodeError):
            pass
    return {c for c in chars if c.isprintable() or c == "\u3000"}


def subset(font, chars, target, workdir):
    text = pathlib.Path(workdir) / "glyphs.txt"
    text.write_text("".join(sorted(chars)), encoding="utf-8")
    subprocess.run(["pyftsubset", str(font), f"--text-file={text}", f"--output-file={target}",
                    "--layout-features=*", "--notdef-outline"], check=True)
    text.unlink()


def missing(font, content):
    """(table, key, character) for each table character the font has no glyph for."""
    from fontTools.ttLib import TTFont
    cmap = TTFont(str(font), lazy=True).getBestCmap()
    return [(table, key, c) for table, key, text in table_entries(content)
            for c in dict.fromkeys(text) if shown(c) and ord(c) not in cmap]


def check(content, fonts):
    faults = []
    with tempfile.TemporaryDirectory() as work:
        for font in map(pathlib.Path, fonts):
            cut = pathlib.Path(work) / font.name
            subset(font, characters(content), cut, work)
            for label, path in ((font.name, font), (f"{font.name} (browser subset)", cut)):
                faults += [f"{label}: {table} {key}: no glyph for {c!r} (U+{ord(c):04X})"
                           for table, key, c in missing(path, content)]
    for f in faults:
        print(f"webfonts: {f}", file=sys.stderr)
    print(f"webfonts: {len(fonts)} fonts and their subsets checked, {len(faults)} missing glyphs")
    return 1 if faults else 0


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "--check":
        return check(pathlib.Path(sys.argv[2]), sys.argv[3:])
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    content, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    chars = characters(content)
    out.mkdir(parents=True, exist_ok=True)
    for font in sys.argv[3:]:
        target = out / pathlib.Path(font).name
        subset(font, chars, target, out)
        print(f"webfonts: {target.name}: {pathlib.Path(font).stat().st_size} -> {target.stat().st_size} bytes "
              f"({len(chars)} characters)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
