#!/usr/bin/env python3
"""Makes the web page's site folder: the page, the linked game, its content,
the web app manifests and icons, and the service worker that keeps them.

Every file but the page's entry points (index.html, sw.js, the manifests and
icons) is named after its contents, so that a page of one build can only
ever load files of that build, and a new build shares the files it did not
change with the old one. The build's version is a hash of all of them.

The content is the game's folders as the game reads them, with each PNG
picture turned into a QOI file: the same pixels (checked here), smaller once
compressed for the network and quicker to decode. Files that compress are
kept beside themselves as .gz and, where the brotli tool is there, .br, for
the server to send as they are.

    make-site.py @ARGS_FILE [--out DIR] [--variant NAME]

ARGS_FILE holds the build's arguments, one a line (web/CMakeLists.txt writes
it); --variant makes a build that differs from the same content's by its
version alone, as a next build would (the browser test's update).
"""
import argparse
import fnmatch
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

# What the network cannot make smaller: sent as they are.
COMPRESSED_ALREADY = {'.ogg', '.webm', '.png'}


def digest(data):
    return hashlib.sha256(data).hexdigest()


def hashed_name(name, data):
    """background.qoi -> background.1a2b3c4d5e.qoi: the contents' hash in the name."""
    stem, dot, ext = name.rpartition('.')
    if not dot:
        stem, ext = name, ''
    return f'{stem}.{digest(data)[:10]}' + (f'.{ext}' if ext else '')


def run(*cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw).stdout


def rgba(ffmpeg, path):
    """A picture's pixels as ffmpeg decodes them, RGBA row by row."""
    return run(ffmpeg, '-v', 'error', '-i', path, '-f', 'rawvideo', '-pix_fmt', 'rgba', '-')


def to_qoi(ffmpeg, png, work):
    """The QOI file of a PNG picture with exactly its pixels, kept in `work` by the PNG's hash."""
    data = open(png, 'rb').read()
    kept = os.path.join(work, digest(data) + '.qoi')
    if os.path.exists(kept):
        return open(kept, 'rb').read()
    with tempfile.TemporaryDirectory(dir=work) as t:
        out = os.path.join(t, 'p.qoi')
        run(ffmpeg, '-v', 'error', '-y', '-i', png, '-c:v', 'qoi', out)
        if rgba(ffmpeg, out) != rgba(ffmpeg, png):
            sys.exit(f'make-site: {png} does not turn into QOI without a change of its pixels')
        os.replace(out, kept)
    return open(kept, 'rb').read()


class Site:
    def __init__(self, out, brotli):
        self.out = out
        self.brotli = brotli
        self.files = {}  # url -> bytes written
        self.raw = 0

    def write(self, url, data):
        path = os.path.join(self.out, url)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
        self.files[url] = data
        self.compress(path, data)

    def compress(self, path, data):
        """Keeps .gz and .br beside a file that they make at least 3 % smaller."""
        for ext in ('.gz', '.br'):
            if os.path.exists(path + ext):
                os.remove(path + ext)
        if os.path.splitext(path)[1] in COMPRESSED_ALREADY or len(data) < 512:
            return
        gz = gzip.compress(data, compresslevel=9, mtime=0)
        if len(gz) < 0.97 * len(data):
            with open(path + '.gz', 'wb') as f:
                f.write(gz)
        if self.brotli:
            br = run(self.brotli, '--best', '--stdout', '-', input=data)
            if len(br) < 0.97 * len(data):
                with open(path + '.br', 'wb') as f:
                    f.write(br)


def content_files(args, work):
    """(file system path, data) of everything the game reads, pictures as QOI."""
    files = []
    for name in sorted(os.listdir(args.scenes)):
        if name.endswith('.scene.json'):
            files.append(('/assets/scenes/' + name, open(os.path.join(args.scenes, name), 'rb').read()))
    for top, dirs, names in os.walk(args.resources):
        dirs.sort()
        for name in sorted(names):
            src = os.path.join(top, name)
            rel = os.path.relpath(src, args.resources).replace(os.sep, '/')
            # The content's own list of makers and sources: read by the content test, not the game.
            if rel == 'manifest.json' or '.tmp.' in name:
                continue
            if name.endswith('.png'):
                files.append(('/assets/resources/' + rel[:-4] + '.qoi', to_qoi(args.ffmpeg, src, work)))
            else:
                files.append(('/assets/resources/' + rel, open(src, 'rb').read()))
    for font in args.font:
        src, _, dest = font.partition('@')
        files.append(('/fonts/' + dest, open(src, 'rb').read()))
    return files


def first_frame(path, patterns):
    """Whether the menu's first frame needs the file: it matches one of the patterns."""
    return any(fnmatch.fnmatchcase(path, p) for p in patterns)


def main():
    p = argparse.ArgumentParser(fromfile_prefix_chars='@')
    p.add_argument('--out', required=True)
    p.add_argument('--game', required=True, help='the folder of the linked picturn.js and picturn.wasm')
    p.add_argument('--web', required=True, help='the page\'s sources (web/)')
    p.add_argument('--resources', required=True)
    p.add_argument('--scenes', required=True)
    p.add_argument('--font', action='append', default=[], help='SOURCE@NAME, found by the game in /fonts')
    p.add_argument('--licence', action='append', default=[], help='SOURCE@NAME, under licences/')
    p.add_argument('--start', action='append', default=[],
                   help='a pattern of the files the first frame needs, as the game names them (/fonts/*.otf)')
    p.add_argument('--work', required=True, help='a folder that keeps the pictures turned into QOI')
    p.add_argument('--ffmpeg', default='ffmpeg')
    p.add_argument('--brotli', default='')
    p.add_argument('--variant', default='')
    args = p.parse_args()
    os.makedirs(args.work, exist_ok=True)
    brotli = args.brotli if args.brotli and shutil.which(args.brotli) else ''

    staging = args.out + '.new'
    shutil.rmtree(staging, ignore_errors=True)
    site = Site(staging, brotli)

    # The content, each file under its own name and hash.
    content = []
    for path, data in content_files(args, args.work):
        url = 'content' + os.path.dirname(path) + '/' + hashed_name(os.path.basename(path), data)
        site.write(url, data)
        content.append({'path': path, 'url': url, 'bytes': len(data), 'start': first_frame(path, args.start)})
    index = json.dumps({'files': content}, separators=(',', ':')).encode()
    index_url = hashed_name('content.json', index)
    site.write(index_url, index)

    game_js = open(os.path.join(args.game, 'picturn.js'), 'rb').read()
    wasm = open(os.path.join(args.game, 'picturn.wasm'), 'rb').read()
    page_js = open(os.path.join(args.web, 'page.js'), 'rb').read()
    names = {'game': hashed_name('picturn.js', game_js), 'wasm': hashed_name('picturn.wasm', wasm),
             'page': hashed_name('page.js', page_js)}
    site.write(names['game'], game_js)
    site.write(names['wasm'], wasm)
    site.write(names['page'], page_js)
    phone_js = open(os.path.join(args.web, 'phone.js'), 'rb').read()
    names['phone'] = hashed_name('phone.js', phone_js)
    site.write(names['phone'], phone_js)

    # The installable app: a manifest per language, the page choosing one.
    icons = []
    for name in sorted(os.listdir(os.path.join(args.web, 'icons'))):
        data = open(os.path.join(args.web, 'icons', name), 'rb').read()
        site.write('icons/' + name, data)
        icons.append(name)
    for name in sorted(os.listdir(args.web)):
        if name.endswith('.webmanifest'):
            site.write(name, open(os.path.join(args.web, name), 'rb').read())

    # The version: every file above, and the variant's name.
    version = digest(('\n'.join(f'{u} {digest(d)}' for u, d in sorted(site.files.items())) + '\n' +
                      args.variant).encode())[:12]
    build = {'version': version, 'content': index_url, 'contentBytes': sum(f['bytes'] for f in content),
             'startBytes': sum(f['bytes'] for f in content if f['start']), 'wasmBytes': len(wasm), **names}
    html = open(os.path.join(args.web, 'index.html'), encoding='utf-8').read()
    for old in ('<script src="page.js"></script>', '<script src="phone.js"></script>',
                '<script async src="picturn.js"></script>\n'):
        if old not in html:
            sys.exit(f'make-site: web/index.html has no {old.strip()}')
    html = html.replace('<script async src="picturn.js"></script>\n', '')
    html = html.replace('<script src="phone.js"></script>', '<script src="' + names['phone'] + '"></script>')
    html = html.replace('<script src="page.js"></script>',
                        '<script>self.picturnBuild = ' + json.dumps(build, separators=(',', ':')) +
                        ';</script>\n<script src="' + names['page'] + '"></script>')
    site.write('index.html', html.encode())

    # The service worker keeps exactly this build's files, the page's entry
    # points included; it is named by no hash, so that the browser finds the
    # next build's worker where it found this one.
    keep = sorted(u for u in site.files if u != 'index.html') + ['index.html']
    sw = open(os.path.join(args.web, 'sw.js'), encoding='utf-8').read()
    marker = 'const build = null; // replaced by make-site.py'
    if marker not in sw:
        sys.exit(f'make-site: web/sw.js has no line "{marker}"')
    sw_build = {'version': version, 'files': [{'url': u, 'bytes': len(site.files[u])} for u in keep]}
    site.write('sw.js', sw.replace(marker, 'const build = ' + json.dumps(sw_build, separators=(',', ':')) + ';')
               .encode())

    for licence in args.licence:
        src, _, dest = licence.partition('@')
        site.write('licences/' + dest, open(src, 'rb').read())

    # In place at once: a server serving the folder meanwhile sees one build or the other.
    old = args.out + '.old'
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(args.out):
        os.rename(args.out, old)
    os.rename(staging, args.out)
    shutil.rmtree(old, ignore_errors=True)
    print(f'make-site: version {version}: {len(site.files)} files in {args.out}')


if __name__ == '__main__':
    main()
