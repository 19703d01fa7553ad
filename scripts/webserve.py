#!/usr/bin/env python3
"""Serves the browser build on localhost.

  webserve.py DIR [--port N]      (--port 0: any free port)

Prints "serving DIR on port N" once listening. A file with a brotli (.br) or gzip (.gz) copy
next to it goes out compressed to a browser that accepts that encoding, under the type of the
original. Every answer is revalidated (the service worker keeps the offline copy).
"""
import argparse
import http.server
import pathlib
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".json": "application/json",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The encodings an Accept-Encoding header allows (those with a q of 0 are refused)."""
    names = set()
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        name = fields[0].strip().lower()
        q = next((f.split("=", 1)[1] for f in fields[1:] if f.strip().startswith("q=")), "1")
        try:
            if float(q) > 0:
                names.add(name)
        except ValueError:
            pass
    return names


class Handler(http.server.BaseHTTPRequestHandler):
    root = pathlib.Path(".")

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path).lstrip("/") or "index.html"
        file = (self.root / name).resolve()
        if self.root not in file.parents or not file.is_file() or file.suffix in (".br", ".gz"):
            self.send_error(404)
            return
        sent, encoding = file, None
        allowed = accepted(self.headers.get("Accept-Encoding"))
        for enc, suffix in ENCODINGS:
            copy = file.with_name(file.name + suffix)
            if enc in allowed and copy.is_file():
                sent, encoding = copy, enc
                break
        data = sent.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(file.suffix, "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if body:
            self.wfile.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dir")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    Handler.root = pathlib.Path(args.dir).resolve()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print(f"serving {args.dir} on port {server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
