#!/usr/bin/env python3
"""Serves the web page's site folder on one address, as any static server
should (docs/web.md lists the headers):

- each file with its media type (application/wasm for the game, which the
  browser compiles while it arrives; application/manifest+json for the
  manifests);
- the .br or .gz kept beside a file, when the browser takes that encoding;
- files named after their contents cached for good, the page's entry points
  (index.html, sw.js, the manifests, the icons) checked with the server on
  every use.

    serve.py SITE_DIR [--bind ADDRESS] [--port PORT]

Prints "serving on http://ADDRESS:PORT/" once it listens (port 0: one the
system picks). SITE_DIR may be a symbolic link, followed at every request.
"""
import argparse
import http.server
import os
import re
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.qoi': 'image/qoi',
    '.ogg': 'audio/ogg',
    '.webm': 'video/webm',
    '.otf': 'font/otf',
    '.ttf': 'font/ttf',
    '.txt': 'text/plain; charset=utf-8',
    '.md': 'text/markdown; charset=utf-8',
}
# page.1a2b3c4d5e.js: a name that changes with the file's contents.
HASHED = re.compile(r'\.[0-9a-f]{10}(\.[A-Za-z0-9]+)?$')
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, format, *args):  # one line a request is noise in a test's output
        pass

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split('?', 1)[0].endswith('/'):
                return super().send_head()  # the redirect to the folder's own address
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        ext = os.path.splitext(path)[1]
        kind = TYPES.get(ext, 'application/octet-stream')
        accepted = {e.split(';')[0].strip() for e in self.headers.get('Accept-Encoding', '').split(',')}
        encoding, file = None, path
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                encoding, file = name, path + suffix
                break
        stat = os.stat(file)
        modified = self.date_time_string(int(stat.st_mtime))
        tag = f'"{stat.st_size:x}-{int(stat.st_mtime):x}{"-" + encoding if encoding else ""}"'
        fresh = self.headers.get('If-None-Match') == tag or (
            'If-None-Match' not in self.headers and self.headers.get('If-Modified-Since') == modified)
        self.send_response(304 if fresh else 200)
        self.send_header('Content-Type', kind)
        if HASHED.search(os.path.basename(path)):
            self.send_header('Cache-Control', 'public, max-age=31536000, immutable')
        else:
            self.send_header('Cache-Control', 'no-cache')
        if any(os.path.isfile(path + s) for _, s in ENCODINGS):
            self.send_header('Vary', 'Accept-Encoding')
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('ETag', tag)
        self.send_header('Last-Modified', modified)
        self.send_header('X-Content-Type-Options', 'nosniff')
        if fresh:
            self.send_header('Content-Length', '0')
            self.end_headers()
            return None
        self.send_header('Content-Length', str(stat.st_size))
        self.end_headers()
        return open(file, 'rb')


def main():
    p = argparse.ArgumentParser()
    p.add_argument('site')
    p.add_argument('--bind', default='127.0.0.1')
    p.add_argument('--port', type=int, default=8117)
    args = p.parse_args()
    site = os.path.abspath(args.site)

    class SiteHandler(Handler):
        def __init__(self, *a, **kw):
            super().__init__(*a, directory=site, **kw)

    server = http.server.ThreadingHTTPServer((args.bind, args.port), SiteHandler)
    server.daemon_threads = True
    print(f'serving on http://{args.bind}:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
