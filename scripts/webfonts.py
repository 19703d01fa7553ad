#!/usr/bin/env python3
"""Cuts the game's fonts down to the characters it can show, for the browser's download.

  webfonts.py CONTENT_DIR OUT_DIR FONT...

The characters: printable ASCII, and every character of the text tables (resources/Text) and of
every string in the content's JSON files. Each FONT is written to OUT_DIR under its own name.
"""
import json
import pathlib
import subprocess
import sys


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


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    content, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars |= set("…・、。「」（）！？ー　")  # punctuation the GUI and the tables may add
    for table in (content / "resources" / "Text").glob("*.txt"):
        chars |= set(table.read_text(encoding="utf-8"))
    for doc in content.rglob("*.json"):
        try:
            for s in strings(json.loads(doc.read_text(encoding="utf-8"))):
                chars |= set(s)
        except (ValueError, UnicodeDecodeError):
            pass
    chars = {c for c in chars if c.isprintable() or c == "\u3000"}
    out.mkdir(parents=True, exist_ok=True)
    text = out / "glyphs.txt"
    text.write_text("".join(sorted(chars)), encoding="utf-8")
    for font in sys.argv[3:]:
        target = out / pathlib.Path(font).name
        subprocess.run(["pyftsubset", font, f"--text-file={text}", f"--output-file={target}",
                        "--layout-features=*", "--notdef-outline"], check=True)
        print(f"webfonts: {target.name}: {pathlib.Path(font).stat().st_size} -> {target.stat().st_size} bytes "
              f"({len(chars)} characters)")
    text.unlink()
    return 0


if __name__ == "__main__":
    sys.exit(main())
