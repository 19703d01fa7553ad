#!/usr/bin/env python3
"""Finishes the browser build's folder once the program is linked.

  webfinish.py OUT_DIR WEB_DIR CONTENT_DIR

OUT_DIR holds strikeline.js, strikeline.wasm and strikeline.data. This adds:
  - the app icons (32, 180, 192 and 512 px) drawn from the mark of the logo scene
    (CONTENT_DIR/scenes/Logo.json) with ImageMagick;
  - the page, the manifest and the service worker of WEB_DIR: the page learns the byte sizes of
    what it downloads, the service worker the build's file list and a version made from their
    content (a new build gets a new cache);
  - a gzip (.gz) and a brotli (.br) copy of every file that compresses, for the server to send
    to browsers that accept them.
"""
import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

ICON_SIZES = (32, 180, 192, 512)
# The mark fills this share of an icon: inside the circle a launcher may cut a "maskable" icon to.
MARK_SHARE = 0.76
DOWNLOADED = ("strikeline.js", "strikeline.wasm", "strikeline.data")
ALREADY_COMPRESSED = (".png",)
BUILD_MARK = "/*BUILD*/"


def hex_colour(rgba):
    return "#" + "".join(f"{round(255 * max(0.0, min(1.0, c))):02x}" for c in rgba[:3])


def logo_mark(content):
    """The logo scene's background colour and its mark: (texture, size, offset, colour) images
    drawn in order, with the mark's overall size, in canvas units."""
    scene = json.loads((content / "scenes" / "Logo.json").read_text(encoding="utf-8"))
    found = {"background": [0, 0, 0, 1]}
    images = []

    def walk(objects):
        for obj in objects:
            kinds = {c.get("type"): c for c in obj.get("components", [])}
            if "m_clearColor" in kinds.get("Camera", {}):
                found["background"] = kinds["Camera"]["m_clearColor"]
            if "Image" in kinds and "RectTransform" in kinds:
                rect, image = kinds["RectTransform"], kinds["Image"]
                images.append((image["m_texture"], rect.get("m_sizeDelta", [0, 0]),
                               rect.get("m_anchoredPosition", [0, 0]), image.get("m_color", [1, 1, 1, 1])))
            walk(obj.get("children", []))

    walk(scene["objects"])
    if not images:
        sys.exit("webfinish: the logo scene has no images to draw an icon from")
    centre = images[0][2]
    size = max(max(s) for _, s, _, _ in images)
    return found["background"], [(t, s, [p[0] - centre[0], p[1] - centre[1]], c) for t, s, p, c in images], size


def draw_icons(content, out):
    background, images, mark = logo_mark(content)
    for px in ICON_SIZES:
        scale = px * MARK_SHARE / mark
        cmd = ["convert", "-size", f"{px}x{px}", f"xc:{hex_colour(background)}"]
        for texture, size, offset, colour in images:
            w, h = max(1, round(size[0] * scale)), max(1, round(size[1] * scale))
            layer = ["(", str(content / texture), "-resize", f"{w}x{h}!"]
            if colour[:3] != [1, 1, 1]:
                layer += ["-fill", hex_colour(colour), "-colorize", "100"]
            # Canvas y grows upward, the picture's downward.
            layer += [")", "-gravity", "center", "-geometry",
                      f"{round(offset[0] * scale):+d}{-round(offset[1] * scale):+d}", "-composite"]
            cmd += layer
        cmd += ["-strip", f"PNG32:{out / f'icon-{px}.png'}"]
        subprocess.run(cmd, check=True)


def with_build(template, build):
    if BUILD_MARK not in template:
        sys.exit("webfinish: a page file lacks its " + BUILD_MARK + " mark")
    head, tail = template.split(BUILD_MARK, 1)
    # The mark is followed by the template's default value, which the build's replaces.
    depth, end = 0, 0
    for i, ch in enumerate(tail):
        depth += ch in "{[" and 1 or ch in "}]" and -1 or 0
        if depth == 0:
            end = i + 1
            break
    return head + json.dumps(build, sort_keys=True) + tail[end:]


def compress(out):
    for old in list(out.glob("*.gz")) + list(out.glob("*.br")):
        old.unlink()
    for f in sorted(out.iterdir()):
        if not f.is_file() or f.suffix in ALREADY_COMPRESSED:
            continue
        raw = f.read_bytes()
        (out / (f.name + ".gz")).write_bytes(gzip.compress(raw, compresslevel=9, mtime=0))
        subprocess.run(["brotli", "-q", "11", "-f", "-o", str(out / (f.name + ".br")), str(f)], check=True)
        print(f"webfinish: {f.name}: {len(raw)} bytes, {(out / (f.name + '.gz')).stat().st_size} gzip, "
              f"{(out / (f.name + '.br')).stat().st_size} brotli")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    out, web, content = (pathlib.Path(a) for a in sys.argv[1:])
    for name in DOWNLOADED:
        if not (out / name).is_file():
            sys.exit(f"webfinish: {out / name} is missing: link the program first")
    draw_icons(content, out)
    shutil.copyfile(web / "manifest.webmanifest", out / "manifest.webmanifest")
    sizes = {name: (out / name).stat().st_size for name in DOWNLOADED}
    page = with_build((web / "index.html").read_text(encoding="utf-8"), {"files": sizes})
    (out / "index.html").write_text(page, encoding="utf-8")

    files = sorted(f.name for f in out.iterdir()
                   if f.is_file() and f.name != "sw.js" and f.suffix not in (".gz", ".br"))
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (out / name).read_bytes())
    build = {"version": digest.hexdigest()[:16], "files": ["./"] + files}
    worker = with_build((web / "sw.js").read_text(encoding="utf-8"), build)
    (out / "sw.js").write_text(worker, encoding="utf-8")
    print(f"webfinish: version {build['version']}, {len(files)} files")
    compress(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
