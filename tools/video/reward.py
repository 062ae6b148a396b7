#!/usr/bin/env python3
"""Draws the frames of picture N's reward video from its drawing.

    reward.py N SVG WORKDIR

The drawing is split into three layers by the comments that open its parts
(tools/video/rewards.tsv says where the subject is): the scenery behind the
subject, the subject, and what stands in front of it. Each layer is rendered
once; every frame is then a small SVG that places the subject with its move
and draws the filling (confetti, stars or balloons) around it, half behind
the subject and half in front. The frames go to WORKDIR/fNNN.png, 512 x 512.

The subject is only moved, turned and squashed, never recoloured, so it keeps
its own colours. Frame 0 is the solved picture itself, the celebration fills
the frame within half a second, and both the move and the filling are over
before the end, so the video ends on the picture again.

Everything depends only on N and the files: the random layouts come from a
generator seeded by N, and numbers are written with fixed decimals.
"""

import copy
import math
import os
import random
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

FPS = 30
SECONDS = 3.5
FRAMES = round(FPS * SECONDS)
CANVAS = 1024  # the drawings' own units
OUT = 512
SETTLED = 3.1  # moves and fillings are over by then
INK = "#2b2340"  # the outline colour of the drawings
COLOURS = ["#ff5a5f", "#ffd23f", "#3ec1d3", "#7bd389", "#b388eb", "#ff9f1c", "#ff8fc7", "#4d7cff"]
SVG_NS = "http://www.w3.org/2000/svg"
XLINK_NS = "http://www.w3.org/1999/xlink"

ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", XLINK_NS)


def num(x):
    return f"{x:.2f}"


# ------------------------------------------------------------------ layers

def read_table(path, n):
    with open(path, encoding="utf-8") as table:
        for line in table:
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.rstrip("\n").split("\t")
            if len(cells) != 4:
                sys.exit(f"reward.py: {path}: not four cells: {line!r}")
            if int(cells[0]) == n:
                ranges = []
                for part in cells[1].split(";"):
                    start, _, until = part.partition(">")
                    ranges.append((start.strip(), until.strip() or None))
                return ranges, cells[2], cells[3]
    sys.exit(f"reward.py: {path} has no row for picture {n}")


def split_layers(svg_path, ranges):
    """Returns three copies of the drawing: behind, subject and in front."""
    tree = ET.parse(svg_path, parser=ET.XMLParser(target=ET.TreeBuilder(insert_comments=True)))
    root = tree.getroot()

    # Number every node in document order and find the comments that start
    # and end each range.
    order = []

    def walk(node):
        for child in node:
            order.append(child)
            walk(child)

    walk(root)

    def find(text, after):
        for i in range(after, len(order)):
            node = order[i]
            if node.tag is ET.Comment and node.text.strip().startswith(text):
                return i
        sys.exit(f"reward.py: {svg_path}: no comment starting {text!r} after node {after}")

    spans = []
    at = 0
    for start, until in ranges:
        s = find(start, at)
        e = find(until, s + 1) if until else len(order)
        spans.append((s, e))
        at = e
    last = spans[-1][1]

    def layer_of(i):
        if any(s <= i < e for s, e in spans):
            return "subject"
        return "front" if i >= last else "behind"

    index = {id(node): i for i, node in enumerate(order)}

    def whole(node, layer):
        return all(layer_of(index[id(d)]) == layer for d in node.iter())

    def keep(node, layer):
        """Copies node with only the parts of the layer; definitions, and the
        groups that hold a kept part, stay, so that styles carry over."""
        out = copy.copy(node)
        out[:] = []
        for child in node:
            if isinstance(child.tag, str) and child.tag.endswith("defs"):
                out.append(copy.deepcopy(child))
            elif whole(child, layer):
                out.append(copy.deepcopy(child))
            elif len(child):
                kept = keep(child, layer)
                if any(isinstance(d.tag, str) for d in kept.iter() if d is not kept):
                    out.append(kept)
        return out

    layers = {}
    for layer in ("behind", "subject", "front"):
        layers[layer] = ET.ElementTree(keep(root, layer))
    return layers


def write_svg(tree, path, size):
    root = tree.getroot()
    root.set("width", str(size))
    root.set("height", str(size))
    tree.write(path, encoding="utf-8", xml_declaration=True)


def render(svg, png, size):
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), svg, "-o", png], check=True)


def alpha_box(png):
    """The bounding box of the opaque pixels of an 8-bit RGBA PNG from
    rsvg-convert, in its own pixels: (x0, y0, x1, y1), or None when empty."""
    data = open(png, "rb").read()
    pos = 8
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 6 or interlace:
                sys.exit(f"reward.py: {png}: expected 8-bit RGBA without interlace")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    prev = bytearray(stride)
    box = None
    for y in range(height):
        row_start = y * (stride + 1)
        kind = raw[row_start]
        row = bytearray(raw[row_start + 1:row_start + 1 + stride])
        for i in range(stride):
            a = row[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(width):
            if row[x * 4 + 3] > 32:
                if box is None:
                    box = [x, y, x, y]
                else:
                    box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
        prev = row
    return box


# ------------------------------------------------------------------ moves

def smooth(x):
    x = min(1.0, max(0.0, x))
    return x * x * (3 - 2 * x)


def envelope(t):
    """0 at rest, 1 while celebrating: up in a quarter second, down by SETTLED."""
    return smooth(t / 0.25) * (1 - smooth((t - (SETTLED - 0.45)) / 0.45))


def hop(t, start, length, height):
    """A hop: lift (negative is up), plus squash at take-off and landing."""
    p = (t - start) / length
    if p < 0 or p > 1:
        return 0.0, 0.0
    lift = -height * 4 * p * (1 - p)
    squash = max(0.0, 1 - min(p, 1 - p) / 0.14)
    return lift, squash


class Pose:
    def __init__(self):
        self.dx = self.dy = self.angle = 0.0
        self.sx = self.sy = 1.0


def move(name, t, h, room):
    """The subject's pose at t seconds; h is the subject's height in canvas
    units, so hops and sways suit its size, and room the space above it,
    which the small bobs of a dance stay within."""
    pose = Pose()
    e = envelope(t)
    w = 2 * math.pi
    if name in ("bounce", "jump", "flip"):
        if name == "bounce":
            hops = [(0.15, 0.85, 0.30), (1.0, 0.8, 0.24), (1.8, 0.75, 0.17), (2.55, 0.5, 0.07)]
        else:
            hops = [(0.35, 1.15, 0.55), (1.75, 0.7, 0.15), (2.5, 0.45, 0.05)]
        for start, length, height in hops:
            lift, squash = hop(t, start, length, height * h)
            if lift or squash:
                pose.dy = lift
                pose.sy = 1 - 0.16 * squash + 0.07 * (1 - squash) * (lift != 0)
                pose.sx = 1 + 0.12 * squash - 0.04 * (1 - squash) * (lift != 0)
        if name != "bounce" and 0.1 <= t < 0.35:  # crouch before the big jump
            c = math.sin(math.pi * (t - 0.1) / 0.25)
            pose.sy, pose.sx = 1 - 0.2 * c, 1 + 0.14 * c
        if name == "flip":
            pose.angle = -360 * smooth((t - 0.45) / 0.95)
        elif name == "jump":
            pose.angle = -10 * math.sin(math.pi * min(1, max(0, (t - 0.35) / 1.15)))
    elif name == "spin":
        u = smooth((t - 0.15) / 2.6)
        pose.angle = 720 * u
        pose.sx = pose.sy = 1 + 0.18 * math.sin(math.pi * u)
    elif name == "rock":
        pose.angle = 13 * math.sin(w * 1.3 * t) * e
        pose.dy = -0.04 * h * abs(math.sin(w * 1.3 * t)) * e
    elif name == "dance":
        pose.dx = 0.14 * h * math.sin(w * 1.1 * t) * e
        pose.angle = -9 * math.sin(w * 1.1 * t) * e
        pose.dy = -min(0.08 * h, max(0.02 * h, room - 0.05 * h)) * abs(math.sin(w * 2.2 * t)) * e
        pose.sy = 1 + 0.04 * math.sin(w * 2.2 * t) * e
    elif name == "pop":
        beats = sum(math.exp(-((t - c) / 0.13) ** 2) for c in (0.55, 1.35, 2.15))
        pose.sx = pose.sy = 1 + 0.22 * beats
        pose.angle = 6 * math.sin(w * 1.6 * t) * e
    elif name == "beat":
        pump = abs(math.sin(w * 2.0 * t)) * e
        pose.sy, pose.sx = 1 - 0.13 * pump, 1 + 0.1 * pump
        pose.angle = 5 * math.sin(w * 1.0 * t) * e
    elif name == "flutter":
        pose.sx = 1 - 0.45 * abs(math.sin(w * 2.2 * t)) * e
        pose.dy = -0.12 * h * math.sin(w * 0.5 * t) * e
        pose.dx = 0.06 * h * math.sin(w * 0.9 * t) * e
    elif name == "fly":
        rumble = e * (1 - smooth((t - 0.5) / 0.2))
        pose.dx = 8 * math.sin(w * 14 * t) * rumble
        lift = math.sin(math.pi * min(1, max(0, (t - 0.55) / 2.3)))
        pose.dy = -0.35 * h * lift
        pose.angle = 6 * math.sin(w * 0.8 * t) * e
        pose.sy = 1 + 0.08 * lift
    elif name == "swim":
        pose.dx = 0.16 * h * math.sin(w * 0.75 * t) * e
        pose.dy = 0.05 * h * math.sin(w * 1.5 * t) * e
        pose.angle = 9 * math.cos(w * 0.75 * t) * e
        pose.sx = 1 + 0.06 * math.sin(w * 3 * t) * e
    elif name == "drive":
        pose.dx = 0.2 * h * math.sin(w * 0.6 * t) * e
        pose.dy = -0.04 * h * abs(math.sin(w * 4 * t)) * e
        pose.angle = -3 * math.sin(w * 4 * t) * e
    elif name == "chug":
        pose.dy = -0.07 * h * abs(math.sin(w * 2.5 * t)) * e
        pose.sx = 1 + 0.05 * math.sin(w * 5 * t) * e
        pose.sy = 1 - 0.05 * math.sin(w * 5 * t) * e
        pose.dx = 0.08 * h * math.sin(w * 0.5 * t) * e
    else:
        sys.exit(f"reward.py: unknown move {name!r}")
    return pose


def subject_transform(pose, box, from_middle):
    """Turns about the subject's middle; squashes about its base, or grows
    about its middle for the moves that swell."""
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    by = cy if from_middle else y1
    return (f"translate({num(pose.dx)} {num(pose.dy)}) rotate({num(pose.angle)} {num(cx)} {num(cy)}) "
            f"translate({num(cx)} {num(by)}) scale({pose.sx:.4f} {pose.sy:.4f}) translate({num(-cx)} {num(-by)})")


# ------------------------------------------------------------------ fillings

def star_path(r):
    points = []
    for i in range(10):
        a = math.pi * i / 5 - math.pi / 2
        rr = r if i % 2 == 0 else r * 0.48
        points.append(f"{num(rr * math.cos(a))} {num(rr * math.sin(a))}")
    return "M" + " L".join(points) + " Z"


def confetti_pieces(rng):
    """About a hundred big cards that burst out over the whole frame and
    flutter down out of it."""
    pieces = []
    for i in range(110):
        pieces.append(dict(
            colour=rng.choice(COLOURS), w=rng.uniform(62, 96), h=rng.uniform(34, 52),
            tx=rng.uniform(-40, CANVAS + 40), ty=rng.uniform(-80, CANVAS * 0.85),
            launch=rng.uniform(0.0, 0.3), spin=rng.uniform(-300, 300), rot0=rng.uniform(0, 360),
            flip=rng.uniform(4, 9), sway=rng.uniform(15, 45), phase=rng.uniform(0, 6.28),
            land=rng.uniform(2.6, SETTLED + 0.15)))
    return pieces


def confetti_at(p, t, origin):
    """Where a card is at t: shot out from the origin, then falling so that it
    leaves the bottom edge at its landing time."""
    fly = 0.45
    u = (t - p["launch"]) / fly
    if u < 0:
        return None
    if u < 1:
        k = 1 - (1 - u) ** 3
        x = origin[0] + (p["tx"] - origin[0]) * k
        y = origin[1] + (p["ty"] - origin[1]) * k
        scale = 0.4 + 0.6 * k
    else:
        start = p["launch"] + fly
        fall = (t - start) / (p["land"] - start)
        if fall > 1:
            return None
        x = p["tx"] + p["sway"] * math.sin(3 * (t - start) + p["phase"])
        y = p["ty"] + (CANVAS + 60 - p["ty"]) * fall ** 1.3
        scale = 1.0
    angle = p["rot0"] + p["spin"] * t
    flip = max(0.2, abs(math.cos(p["flip"] * t + p["phase"])))
    return (f'<g transform="translate({num(x)} {num(y)}) rotate({num(angle)}) scale({scale * flip:.3f} {scale:.3f})">'
            f'<rect x="{num(-p["w"] / 2)}" y="{num(-p["h"] / 2)}" width="{num(p["w"])}" height="{num(p["h"])}" '
            f'rx="7" fill="{p["colour"]}" stroke="{INK}" stroke-width="6"/></g>')


def star_pieces(rng):
    """Three waves of big stars that burst out of the subject, twinkle where
    they come to rest across the frame and then pop away."""
    pieces = []
    for wave, start in enumerate((0.0, 0.35, 0.8)):
        count = 12
        for i in range(count):
            a = 2 * math.pi * (i + rng.uniform(0.1, 0.9)) / count + wave
            pieces.append(dict(
                colour=rng.choice(COLOURS[:6]), r=rng.uniform(62, 110), angle=a,
                dist=rng.uniform(260, 760), start=start + rng.uniform(0, 0.12), spin=rng.uniform(-160, 160),
                twinkle=rng.uniform(5, 9), phase=rng.uniform(0, 6.28), end=rng.uniform(2.5, SETTLED + 0.2)))
    return pieces


def star_at(p, t, origin):
    u = t - p["start"]
    if u < 0 or t > p["end"]:
        return None
    k = 1 - math.exp(-4.0 * u)
    x = origin[0] + math.cos(p["angle"]) * p["dist"] * k
    y = origin[1] + math.sin(p["angle"]) * p["dist"] * k
    grow = smooth(u / 0.25)
    shrink = 1 - smooth((t - (p["end"] - 0.3)) / 0.3)
    scale = grow * shrink * (1 + 0.12 * math.sin(p["twinkle"] * t + p["phase"]))
    if scale <= 0.01:
        return None
    return (f'<g transform="translate({num(x)} {num(y)}) rotate({num(p["spin"] * t)}) scale({scale:.3f})">'
            f'<path d="{star_path(p["r"])}" fill="{p["colour"]}" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>'
            f'<path d="{star_path(p["r"] * 0.45)}" fill="#ffffff" fill-opacity="0.45" stroke="none"/></g>')


def balloon_pieces(rng):
    """Four rows of balloons across the frame, rising from below one row
    after another, so that they stand over the whole frame at once, and
    leaving at the top at staggered times."""
    pieces = []
    columns = 6
    for row in range(4):
        for c in range(columns):
            x = (c + 0.5 + (0.5 if row % 2 else 0) + rng.uniform(-0.2, 0.2)) * CANVAS / columns - CANVAS / columns / 4
            rx = rng.uniform(62, 80)
            start = row * 0.22 + rng.uniform(0, 0.15)
            gone = rng.uniform(2.2, 2.6) + row * 0.2
            pieces.append(dict(colour=COLOURS[(c * 3 + row * 5) % len(COLOURS)], x=x, rx=rx,
                               ry=rx * 1.22, start=start, gone=gone, sway=rng.uniform(12, 30),
                               phase=rng.uniform(0, 6.28)))
    return pieces


def balloon_at(p, t, origin):
    if t < p["start"] or t > p["gone"]:
        return None
    u = (t - p["start"]) / (p["gone"] - p["start"])
    bottom, top = CANVAS + p["ry"] + 10, -p["ry"] - 150
    y = bottom + (top - bottom) * u
    x = p["x"] + p["sway"] * math.sin(2.2 * t + p["phase"])
    tilt = 6 * math.sin(2.2 * t + p["phase"] + 0.8)
    rx, ry = p["rx"], p["ry"]
    string = (f'M0 {num(ry + 12)} q 16 30 0 60 q -16 30 0 60')
    return (f'<g transform="translate({num(x)} {num(y)}) rotate({num(tilt)})">'
            f'<path d="{string}" fill="none" stroke="{INK}" stroke-width="4"/>'
            f'<path d="M-12 {num(ry + 14)} L0 {num(ry - 4)} L12 {num(ry + 14)} Z" fill="{p["colour"]}" stroke="{INK}" '
            f'stroke-width="5" stroke-linejoin="round"/>'
            f'<ellipse rx="{num(rx)}" ry="{num(ry)}" fill="{p["colour"]}" stroke="{INK}" stroke-width="7"/>'
            f'<ellipse cx="{num(-rx * 0.35)}" cy="{num(-ry * 0.4)}" rx="{num(rx * 0.18)}" ry="{num(ry * 0.28)}" '
            f'fill="#ffffff" fill-opacity="0.6" transform="rotate(25 {num(-rx * 0.35)} {num(-ry * 0.4)})"/></g>')


FILLINGS = {
    "confetti": (confetti_pieces, confetti_at),
    "stars": (star_pieces, star_at),
    "balloons": (balloon_pieces, balloon_at),
}


# ------------------------------------------------------------------ main

def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    n, svg, work = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    here = os.path.dirname(os.path.abspath(__file__))
    ranges, move_name, filling = read_table(os.path.join(here, "rewards.tsv"), n)
    if filling not in FILLINGS:
        sys.exit(f"reward.py: unknown filling {filling!r} for picture {n}")

    layers = split_layers(svg, ranges)
    for name, tree in layers.items():
        write_svg(tree, os.path.join(work, f"{name}.svg"), CANVAS)
    # The scenery only ever shows at the output size; the subject is scaled
    # and turned, so it is kept at twice that.
    render(os.path.join(work, "behind.svg"), os.path.join(work, "behind.png"), OUT)
    render(os.path.join(work, "front.svg"), os.path.join(work, "front.png"), OUT)
    render(os.path.join(work, "subject.svg"), os.path.join(work, "subject.png"), CANVAS)
    render(os.path.join(work, "subject.svg"), os.path.join(work, "box.png"), 256)
    box = alpha_box(os.path.join(work, "box.png"))
    if box is None:
        sys.exit(f"reward.py: picture {n}: the subject layer is empty")
    box = [v * CANVAS / 256 for v in box]
    height = box[3] - box[1]
    origin = ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)

    make, place = FILLINGS[filling]
    pieces = make(random.Random(n * 7919 + 17))
    for f in range(FRAMES):
        t = f / FPS
        pose = move(move_name, t, height, box[1])
        back, fore = [], []
        for i, p in enumerate(pieces):
            drawn = place(p, t, origin)
            if drawn:
                (back if i % 2 else fore).append(drawn)
        frame = (f'<svg xmlns="{SVG_NS}" xmlns:xlink="{XLINK_NS}" width="{OUT}" height="{OUT}" '
                 f'viewBox="0 0 {CANVAS} {CANVAS}">'
                 f'<image width="{CANVAS}" height="{CANVAS}" xlink:href="behind.png"/>'
                 + "".join(back) +
                 f'<image width="{CANVAS}" height="{CANVAS}" xlink:href="subject.png" '
                 f'transform="{subject_transform(pose, box, move_name in ("pop", "spin"))}"/>'
                 f'<image width="{CANVAS}" height="{CANVAS}" xlink:href="front.png"/>'
                 + "".join(fore) + "</svg>\n")
        path = os.path.join(work, f"f{f:03d}.svg")
        with open(path, "w", encoding="utf-8") as out:
            out.write(frame)
        render(path, os.path.join(work, f"f{f:03d}.png"), OUT)


if __name__ == "__main__":
    main()
