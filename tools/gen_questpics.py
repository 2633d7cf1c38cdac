#!/usr/bin/python3
"""Draws every quest picture, images/QuestPic/<id>.png (480 x 420), from the `picture` of its quest.

A picture is a card in the game's style (rounded, a gradient, a soft glow, sparkles) with icons of the
colour emoji font composed on it:

- member: the member's icon in the badge of the group (shape and colour), the group's emblem on top;
- group: the group's emblem in its badge, ringed by its members' icons, with the member count;
- song: one big icon (stages 1 and 2), drawn in a colour (`tint`; gold and silver as metals) or
  standing in a drawn place (`scene`), or two icons read together as one word (`pair`).

The icons are the PNG glyphs of Noto Color Emoji (fonts-noto-color-emoji), read with fontTools and
embedded in the SVG; rsvg-convert renders the cards in parallel. The SVG of each card is kept in a
cache beside the asset root; a card whose SVG did not change is not rendered again.
"""
import base64
import json
import math
import os
import random
import struct
import subprocess
import sys
import zlib
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import content_model as cm  # noqa: E402

W, H = 480, 420
CARD = (10, 8, W - 20, H - 22)
EMOJI_FONT = Path("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf")
GLYPH_RATIO = 128 / 136  # height / width of the font's bitmaps


def png_pixels(data):
    """(width, height, [(r, g, b, a)...]) of a PNG without interlace (8-bit truecolour or grey, or indexed
    at any depth), for measuring."""
    pos, chunks = 8, {}
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunks.setdefault(kind, []).append(data[pos + 8:pos + 8 + length])
        pos += 12 + length
    w, h, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][0][:10])
    if colour not in (0, 2, 3, 4, 6) or (depth != 8 and colour != 3):
        raise cm.ContentError(f"unsupported icon PNG (depth {depth}, colour type {colour})")
    bpp = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
    stride = (w * depth + 7) // 8 if colour == 3 else w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    pal = chunks.get(b"PLTE", [b""])[0]
    trns = chunks.get(b"tRNS", [b""])[0]
    px = []
    for line in rows:
        for x in range(w):
            if colour == 3:
                bit = x * depth
                k = (line[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)
                px.append((pal[3 * k], pal[3 * k + 1], pal[3 * k + 2], trns[k] if k < len(trns) else 255))
            elif colour == 6:
                px.append(tuple(line[4 * x:4 * x + 4]))
            elif colour == 2:
                px.append((*line[3 * x:3 * x + 3], 255))
            elif colour == 4:
                px.append((line[2 * x], line[2 * x], line[2 * x], line[2 * x + 1]))
            else:
                px.append((line[x], line[x], line[x], 255))
    return w, h, px


class Icons:
    """PNG glyphs of the colour emoji font by code point, as data URIs."""

    def __init__(self, font=EMOJI_FONT):
        from fontTools.ttLib import TTFont  # python3-fonttools
        if not font.exists():
            raise SystemExit(f"{font}: missing, install fonts-noto-color-emoji")
        self._font = TTFont(str(font), lazy=True)
        self._cmap = self._font.getBestCmap()
        self._strike = self._font["CBDT"].strikeData[0]
        self._uris = {}
        self._levels = {}

    def uri(self, cp):
        if cp not in self._uris:
            name = self._cmap.get(cp)
            if name is None or name not in self._strike:
                raise cm.ContentError(f"icon U+{cp:04X} is not in {EMOJI_FONT.name}")
            data = self._strike[name].imageData
            self._uris[cp] = "data:image/png;base64," + base64.b64encode(data).decode("ascii")
        return self._uris[cp]

    def levels(self, cp):
        """The 5th, 95th and 50th percentile of the icon's brightness (0..1) over its opaque pixels: a tint
        stretches the first two to the whole palette and gives the median the colour itself, so the
        bulk of a dark red car comes out pink."""
        if cp not in self._levels:
            self.uri(cp)
            _, _, px = png_pixels(self._strike[self._cmap[cp]].imageData)
            lum = sorted((0.3 * r + 0.59 * g + 0.11 * b) / 255 for r, g, b, a in px if a > 128)
            lo, hi, med = lum[len(lum) // 20], lum[len(lum) * 19 // 20], lum[len(lum) // 2]
            hi = max(hi, lo + 0.1)
            self._levels[cp] = (lo, hi, min(max((med - lo) / (hi - lo), 0.15), 0.85))
        return self._levels[cp]


def mix(a, b, t):
    a, b = a.lstrip("#"), b.lstrip("#")
    ca = [int(a[i:i + 2], 16) for i in (0, 2, 4)]
    cb = [int(b[i:i + 2], 16) for i in (0, 2, 4)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def rgb_hex(rgb):
    return "#" + "".join(f"{max(0, min(255, round(c * 200))):02x}" for c in rgb)


def star(cx, cy, r, points=5, inner=0.45, turn=0.0):
    pts = []
    for k in range(points * 2):
        rr = r if k % 2 == 0 else r * inner
        a = turn + math.pi * k / points - math.pi / 2
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def heart(cx, cy, s):
    return (f"M{cx:.1f},{cy + s * 0.95:.1f} C{cx - s * 1.5:.1f},{cy - s * 0.05:.1f} {cx - s * 0.95:.1f},"
            f"{cy - s * 1.05:.1f} {cx:.1f},{cy - s * 0.4:.1f} C{cx + s * 0.95:.1f},{cy - s * 1.05:.1f} "
            f"{cx + s * 1.5:.1f},{cy - s * 0.05:.1f} {cx:.1f},{cy + s * 0.95:.1f} Z")


def polygon(cx, cy, r, n, turn=0.0):
    pts = [f"{cx + r * math.cos(turn + 2 * math.pi * k / n):.1f},{cy + r * math.sin(turn + 2 * math.pi * k / n):.1f}"
           for k in range(n)]
    return "M" + " L".join(pts) + " Z"


def drop(x, y, r):
    """A drop of water, round at the bottom, pointed on top; (x, y) is the centre of its round part."""
    return (f"M{x:.1f},{y - 1.8 * r:.1f} C{x + 0.3 * r:.1f},{y - 1.0 * r:.1f} {x + r:.1f},{y - 0.45 * r:.1f} "
            f"{x + r:.1f},{y + 0.1 * r:.1f} A{r:.1f},{r:.1f} 0 0 1 {x - r:.1f},{y + 0.1 * r:.1f} "
            f"C{x - r:.1f},{y - 0.45 * r:.1f} {x - 0.3 * r:.1f},{y - 1.0 * r:.1f} {x:.1f},{y - 1.8 * r:.1f} Z")


def badge_path(shape, cx, cy, r):
    if shape == "circle":
        return f"M{cx - r},{cy} a{r},{r} 0 1 0 {2 * r},0 a{r},{r} 0 1 0 {-2 * r},0 Z"
    if shape == "hexagon":
        return polygon(cx, cy, r * 1.05, 6, math.pi / 6)
    if shape == "octagon":
        return polygon(cx, cy, r * 1.04, 8, math.pi / 8)
    if shape == "diamond":
        return polygon(cx, cy, r * 1.2, 4, -math.pi / 2)
    if shape == "star":
        return star(cx, cy, r * 1.22, points=8, inner=0.8)
    if shape == "rounded":
        s, k = r * 0.92, r * 0.35
        return (f"M{cx - s + k},{cy - s} H{cx + s - k} Q{cx + s},{cy - s} {cx + s},{cy - s + k} V{cy + s - k} "
                f"Q{cx + s},{cy + s} {cx + s - k},{cy + s} H{cx - s + k} Q{cx - s},{cy + s} {cx - s},{cy + s - k} "
                f"V{cy - s + k} Q{cx - s},{cy - s} {cx - s + k},{cy - s} Z")
    if shape == "shield":
        return (f"M{cx},{cy - r * 1.05} L{cx + r * 0.95},{cy - r * 0.7} C{cx + r * 0.95},{cy + r * 0.35} "
                f"{cx + r * 0.5},{cy + r * 0.85} {cx},{cy + r * 1.1} C{cx - r * 0.5},{cy + r * 0.85} "
                f"{cx - r * 0.95},{cy + r * 0.35} {cx - r * 0.95},{cy - r * 0.7} Z")
    if shape == "flower":
        petals = 10
        pts = []
        for k in range(petals * 6):
            a = 2 * math.pi * k / (petals * 6)
            rr = r * (0.93 + 0.1 * math.cos(petals * a))
            pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
        return "M" + " L".join(pts) + " Z"
    raise cm.ContentError(f"unknown badge shape {shape!r}")


class Card:
    """One picture being drawn: its defs and body."""

    def __init__(self, icons, pic, style):
        self.icons = icons
        self.rng = random.Random(zlib.crc32(pic.encode("utf-8")))
        self.style = style
        self.pal = style["palette"]
        self.defs = []
        self.body = []
        self.ids = 0
        self.lit = None  # the colour a scene lights its thing with (a neon tube's)

    def uid(self, stem):
        self.ids += 1
        return f"{stem}{self.ids}"

    def gradient(self, top, bottom, angle=0.0):
        gid = self.uid("g")
        self.defs.append(f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1" '
                         f'gradientTransform="rotate({angle:.1f} .5 .5)"><stop offset="0" stop-color="{top}"/>'
                         f'<stop offset="1" stop-color="{bottom}"/></linearGradient>')
        return f"url(#{gid})"

    def background(self, top, bottom, angle=None):
        if angle is None:
            angle = self.rng.uniform(-20, 20)
        x, y, w, h = CARD
        self.body.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{self.gradient(top, bottom, angle)}"/>')

    def gradient_stops(self, stops, angle=0.0):
        """A linear gradient of (offset, colour, opacity) stops, turned by `angle` degrees."""
        gid = self.uid("g")
        self.defs.append(f'<linearGradient id="{gid}" x1="0" y1="0" x2="1" y2="0" '
                         f'gradientTransform="rotate({angle:.1f} .5 .5)">'
                         + "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
                         + "</linearGradient>")
        return f"url(#{gid})"

    def glow(self, cx, cy, r, colour, opacity=0.55):
        gid = self.uid("r")
        self.defs.append(f'<radialGradient id="{gid}"><stop offset="0" stop-color="{colour}" '
                         f'stop-opacity="{opacity}"/><stop offset="1" stop-color="{colour}" stop-opacity="0"/>'
                         f'</radialGradient>')
        self.body.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#{gid})"/>')

    def sparkles(self, avoid, colours=None, count=(8, 13)):
        colours = colours or [self.pal["gold"], self.pal["cream"], self.pal["white"], self.pal["lilac"]]
        for _ in range(self.rng.randint(*count)):
            x, y = self.rng.uniform(36, W - 36), self.rng.uniform(30, H - 40)
            if math.hypot(x - avoid[0], y - avoid[1]) < avoid[2]:
                continue
            c = self.rng.choice(colours)
            o = self.rng.uniform(0.4, 0.9)
            if self.rng.random() < 0.5:
                self.body.append(f'<path d="{star(x, y, self.rng.uniform(6, 13), 4, 0.35)}" fill="{c}" '
                                 f'opacity="{o:.2f}"/>')
            else:
                self.body.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{self.rng.uniform(2.5, 5):.1f}" '
                                 f'fill="{c}" opacity="{o:.2f}"/>')

    def tint_filter(self, stops, levels):
        """The icon in grey, its brightness stretched from `levels` to 0..1 and mapped onto `stops`: a list
        of hex colours, evenly spaced (a metal's rise and fall, which reads as a sheen), or a (dark,
        colour, light) triple whose colour goes to the icon's median brightness."""
        fid = self.uid("t")
        lo, hi, med = levels
        if isinstance(stops, tuple):
            dark, base, light = stops
            stops = [mix(dark, base, t / med) if t <= med else mix(base, light, (t - med) / (1 - med))
                     for t in (k / 16 for k in range(17))]
        slope = 1 / (hi - lo)
        grey = " ".join("0.3 0.59 0.11 0 0" for _ in range(3))
        funcs = "".join(f'<feFunc{ch} type="table" tableValues="'
                        + " ".join(f"{int(c.lstrip('#')[k:k + 2], 16) / 255:.3f}" for c in stops) + '"/>'
                        for ch, k in (("R", 0), ("G", 2), ("B", 4)))
        self.defs.append(f'<filter id="{fid}" color-interpolation-filters="sRGB">'
                         f'<feColorMatrix type="matrix" values="{grey} 0 0 0 1 0"/>'
                         f'<feComponentTransfer><feFuncR type="linear" slope="{slope:.3f}" intercept="{-lo * slope:.3f}"/>'
                         f'<feFuncG type="linear" slope="{slope:.3f}" intercept="{-lo * slope:.3f}"/>'
                         f'<feFuncB type="linear" slope="{slope:.3f}" intercept="{-lo * slope:.3f}"/></feComponentTransfer>'
                         f'<feComponentTransfer>{funcs}</feComponentTransfer></filter>')
        return fid

    def icon(self, cp, cx, cy, size, turn=0.0, tint=None, shadow=True, opacity=1.0, sheen=False, glow=None):
        """One icon; `tint` is a list of palette stops, `sheen` adds a metal's highlight band across it,
        `glow` a halo of that colour round its outline (a lit neon tube)."""
        w, h = size, size * GLYPH_RATIO
        box = f'x="{cx - w / 2:.1f}" y="{cy - h / 2:.1f}" width="{w:.1f}" height="{h:.1f}"'
        href = f'xlink:href="{self.icons.uri(cp)}"'
        inner = (f'<image {box} {href}'
                 + (f' filter="url(#{self.tint_filter(tint, self.icons.levels(cp))})"' if tint else "") + "/>")
        if glow:
            gid = self.uid("h")
            self.defs.append(f'<filter id="{gid}" x="-30%" y="-30%" width="160%" height="160%">'
                             f'<feFlood flood-color="{glow}"/><feComposite in2="SourceAlpha" operator="in"/>'
                             f'<feGaussianBlur stdDeviation="9"/><feMerge><feMergeNode/><feMergeNode/></feMerge>'
                             f'</filter>')
            inner = f'<image {box} {href} filter="url(#{gid})"/>' + inner
        if sheen:
            mid, wid = self.uid("m"), self.uid("w")
            white = " ".join("0 0 0 0 1" for _ in range(3))
            self.defs.append(f'<filter id="{wid}"><feColorMatrix type="matrix" values="{white} 0 0 0 1 0"/></filter>'
                             f'<mask id="{mid}"><image {box} {href} filter="url(#{wid})"/></mask>')
            band = self.gradient_stops([(0, "#ffffff", 0), (0.42, "#ffffff", 0), (0.5, "#ffffff", 0.75),
                                        (0.58, "#ffffff", 0), (1, "#ffffff", 0)], angle=-35)
            inner += f'<rect {box} fill="{band}" mask="url(#{mid})"/>'
            for k in range(3):  # glints
                gx, gy = cx + self.rng.uniform(-0.3, 0.3) * w, cy + self.rng.uniform(-0.3, 0.3) * h
                inner += (f'<path d="{star(gx, gy, self.rng.uniform(9, 16), 4, 0.22, math.pi / 4 * (k % 2))}" '
                          f'fill="#ffffff" opacity="0.9"/>')
        wrap = f'<g transform="rotate({turn:.1f} {cx:.1f} {cy:.1f})"' + (
            f' opacity="{opacity:.2f}"' if opacity < 1 else "") + (' filter="url(#shadow)"' if shadow else "") + ">"
        self.body.append(wrap + inner + "</g>")

    def svg(self):
        x, y, w, h = CARD
        sh = self.style["shadow"]
        rad = self.style["corner_radius"]
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{W}" height="{H}" viewBox="0 0 {W} {H}"><defs>'
                f'<filter id="shadow" x="-30%" y="-30%" width="160%" height="160%">'
                f'<feGaussianBlur in="SourceAlpha" stdDeviation="{sh["blur"] / 2}"/>'
                f'<feOffset dx="{sh["dx"]}" dy="{sh["dy"]}" result="off"/>'
                f'<feFlood flood-color="{self.pal["night"]}" flood-opacity="{sh["opacity"]}"/>'
                f'<feComposite in2="off" operator="in"/>'
                f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
                f'<clipPath id="card"><rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rad}"/></clipPath>'
                + "".join(self.defs) + "</defs>"
                f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rad}" fill="{self.pal["night"]}" '
                f'filter="url(#shadow)"/>'
                f'<g clip-path="url(#card)">' + "".join(self.body) + "</g>"
                f'<rect x="{x + .5}" y="{y + .5}" width="{w - 1}" height="{h - 1}" rx="{rad}" fill="none" '
                f'stroke="#ffffff" stroke-opacity="0.4" stroke-width="3"/></svg>\n')


# ---- members and groups ----

def member_card(card, pic):
    colour = pic["colour"]
    icon, emblem = pic["icons"]
    card.background(mix(colour, "#ffffff", 0.55), mix(colour, card.pal["night"], 0.35))
    card.glow(240, 205, 200, "#ffffff", 0.5)
    card.sparkles((240, 205, 170))
    cx, cy, r = 240, 212, 142
    path = badge_path(pic["badge"], cx, cy, r)
    card.body.append(f'<path d="{path}" fill="#ffffff" filter="url(#shadow)"/>')
    card.body.append(f'<path d="{badge_path(pic["badge"], cx, cy, r - 12)}" '
                     f'fill="{card.gradient(mix(colour, "#ffffff", 0.25), mix(colour, card.pal["night"], 0.2), 0)}"/>')
    card.body.append(f'<path d="{badge_path(pic["badge"], cx, cy, r - 30)}" fill="#ffffff" fill-opacity="0.22"/>')
    card.icon(icon, cx, cy + 8, 196, card.rng.uniform(-6, 6))
    if pic.get("drops"):  # dew: drops of water beaded on the leaves
        for dx, dy, dr in ((-52, -22, 15), (50, -34, 13), (8, 6, 11), (-20, -60, 9)):
            card.body.append(f'<path d="{drop(cx + dx, cy + dy, dr)}" fill="{card.gradient("#e9fbff", "#59b8ff")}" '
                             f'stroke="#ffffff" stroke-width="2" filter="url(#shadow)"/>'
                             f'<ellipse cx="{cx + dx - dr * 0.35:.1f}" cy="{cy + dy - dr * 0.1:.1f}" rx="{dr * 0.22:.1f}" '
                             f'ry="{dr * 0.4:.1f}" fill="#ffffff" opacity="0.9"/>')
    if "unit" in pic:  # the unit the member also sings in: its emblem on a second, smaller crest
        emblem2, colour2 = pic["unit"]
        ux, uy = cx + r * 0.8, cy + r * 0.72
        card.body.append(f'<circle cx="{ux:.1f}" cy="{uy:.1f}" r="36" fill="#ffffff" filter="url(#shadow)"/>'
                         f'<circle cx="{ux:.1f}" cy="{uy:.1f}" r="30" fill="{mix(colour2, "#ffffff", 0.55)}"/>')
        card.icon(emblem2, ux, uy + 1, 46, shadow=False)
    # the group's crest on the badge's top edge
    card.body.append(f'<circle cx="{cx}" cy="{cy - r + 4}" r="42" fill="#ffffff" filter="url(#shadow)"/>'
                     f'<circle cx="{cx}" cy="{cy - r + 4}" r="35" fill="{mix(colour, "#ffffff", 0.7)}"/>')
    card.icon(emblem, cx, cy - r + 5, 56, shadow=False)


def group_card(card, pic):
    colour = pic["colour"]
    emblem, members = pic["icons"][0], pic["icons"][1:]
    card.background(mix(colour, "#ffffff", 0.2), mix(colour, card.pal["night"], 0.55))
    card.glow(240, 200, 210, mix(colour, "#ffffff", 0.6), 0.6)
    cx, cy = 240, 196
    n = len(members)
    rx, ry = (172, 140) if n > 5 else (165, 135)
    for k, cp in enumerate(members):
        a = -math.pi / 2 + 2 * math.pi * k / n
        x, y = cx + rx * math.cos(a), cy + ry * math.sin(a)
        card.body.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="37" fill="#ffffff" filter="url(#shadow)"/>'
                         f'<circle cx="{x:.1f}" cy="{y:.1f}" r="31" fill="{mix(colour, "#ffffff", 0.65)}"/>')
        card.icon(cp, x, y + 1, 50, shadow=False)
    r = 92
    card.body.append(f'<path d="{badge_path(pic["badge"], cx, cy, r)}" fill="#ffffff" filter="url(#shadow)"/>')
    card.body.append(f'<path d="{badge_path(pic["badge"], cx, cy, r - 9)}" fill="{colour}"/>')
    card.icon(emblem, cx, cy + 4, 120)
    # the member count, as a pill of little figures' heads and the number
    px, py = 380, 372
    card.body.append(f'<rect x="{px - 62}" y="{py - 27}" width="124" height="54" rx="27" fill="#ffffff" '
                     f'filter="url(#shadow)"/>'
                     f'<circle cx="{px - 32}" cy="{py - 8}" r="9" fill="{colour}"/>'
                     f'<path d="M{px - 48},{py + 17} a16,14 0 0 1 32,0 Z" fill="{colour}"/>'
                     f'<text x="{px + 18}" y="{py + 14}" text-anchor="middle" font-family="Noto Sans CJK JP" '
                     f'font-weight="bold" font-size="38" fill="{mix(colour, card.pal["night"], 0.3)}">{n}</text>')


# ---- songs ----

# Gold and silver as a reader names them: a metallic gradient map with a sheen, on a dark card.
METALS = {
    "gold": {"stops": ["#3d2400", "#8a5800", "#d49a12", "#ffe17a", "#b87c0a", "#f5c842", "#fff6cf"],
             "back": ("#4a1538", "#160b2e"), "glow": "#ffd56a", "glitter": ["#ffd34d", "#fff1b0", "#e0a419"]},
    "silver": {"stops": ["#20252f", "#5f6878", "#aab3c2", "#f4f7fb", "#8d96a6", "#d7dde6", "#ffffff"],
               "back": ("#23314f", "#0b1122"), "glow": "#dfe7f5", "glitter": ["#e8eef7", "#b9c3d3", "#ffffff"]},
}

SONG_BACKS = ["#3ed6b0", "#4fb7ff", "#ff8a65", "#b79cff", "#ffc940", "#74d600", "#5ad1e6"]


def plain_back(card):
    base = card.rng.choice(SONG_BACKS)
    card.background(mix(base, "#ffffff", 0.35), mix(base, card.pal["night"], 0.45))
    card.glow(240, 200, 190, card.pal["cream"], 0.6)
    card.sparkles((240, 200, 150))


def dots(card, count, radius, bottom, fill="#ffffff", opacity=(0.4, 1.0)):
    """Stars of a night sky, or snowflakes: white dots scattered above `bottom`."""
    for _ in range(count):
        x, y = card.rng.uniform(18, W - 18), card.rng.uniform(15, bottom)
        card.body.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{card.rng.uniform(*radius):.1f}" fill="{fill}" '
                         f'opacity="{card.rng.uniform(*opacity):.2f}"/>')


def scene_midnight(card):
    card.background("#0b1030", "#2b2f78", 0)
    dots(card, 40, (1, 3), H - 30)
    mx = card.rng.choice([95, 385])
    card.glow(mx, 88, 110, "#fff3c0", 0.45)
    card.icon(0x1F319, mx, 88, 118, -10, shadow=False)
    card.body.append(f'<path d="M10,372 Q120,340 240,362 T470,350 V410 H10 Z" fill="#141a45"/>')
    return 215, 235, 200


def scene_summer(card):
    card.background("#4cc3ff", "#c8efff", 0)
    left = card.rng.random() < 0.5
    sx, px = (92, 405) if left else (388, 75)
    card.glow(sx, 86, 120, "#fff27a", 0.8)
    card.icon(0x2600, sx, 86, 124, shadow=False)
    card.body.append('<path d="M10,292 H470 V330 H10 Z" fill="#1f8fe0"/>'
                     '<path d="M10,300 Q120,290 240,302 T470,298 V318 Q360,312 240,322 T10,318 Z" fill="#7fd3ff" '
                     'opacity="0.7"/>'
                     '<path d="M10,330 Q240,306 470,330 V410 H10 Z" fill="#ffe08a"/>')
    card.icon(0x1F334, px, 250, 150, 4)
    return (230 if left else 250), 240, 190


def scene_winter(card):
    card.background("#cfeeff", "#8cc4ea", 0)
    card.body.append('<path d="M10,330 Q140,300 260,322 T470,312 V410 H10 Z" fill="#ffffff"/>')
    dots(card, 34, (3, 7), 320, opacity=(0.7, 1.0))
    for x, y in ((60, 70), (420, 110), (90, 250)):
        card.icon(0x2744, x, y, 58, card.rng.uniform(0, 40), shadow=False, opacity=0.9)
    return 245, 225, 195


def scene_city(card):
    card.background("#ffb07a", "#6a3fd0", 0)
    x = 10
    while x < 470:
        w = card.rng.randint(34, 64)
        h = card.rng.randint(70, 170)
        card.body.append(f'<rect x="{x}" y="{410 - h}" width="{w}" height="{h}" fill="#2a1f3d"/>')
        for wy in range(410 - h + 12, 400, 22):
            for wx in range(x + 7, x + w - 10, 14):
                if card.rng.random() < 0.55:
                    card.body.append(f'<rect x="{wx}" y="{wy}" width="7" height="10" fill="#ffd76a"/>')
        x += w + card.rng.randint(2, 8)
    return 240, 140, 170


def scene_ocean(card):
    card.background("#9fe0ff", "#e6f7ff", 0)
    sun = card.rng.choice([80, 400])
    card.body.append(f'<circle cx="{sun}" cy="70" r="34" fill="#fff4b8"/>')
    base = card.rng.uniform(-40, 30)  # where the sea begins, and the waves' lengths, vary by card
    for k, c in enumerate(("#3aa0ff", "#1f7fe0", "#1660c0", "#0f4796")):
        y = 262 + base + k * (34 + card.rng.uniform(0, 14))
        half = card.rng.uniform(24, 44)
        d = " ".join(f"q{half / 2:.0f},{-20 if (i + k) % 2 else 20} {half:.0f},0" for i in range(int(520 / half) + 2))
        card.body.append(f'<path d="M{-10 - card.rng.uniform(0, half):.0f},{y:.0f} {d} V420 H-10 Z" fill="{c}"/>')
    return 240 + card.rng.uniform(-40, 40), 205 + base * 0.6, 190


def scene_space(card):
    card.background("#0a0420", "#3a1670", 30)
    dots(card, 55, (0.8, 2.6), H - 15)
    # a drawn ringed planet and a small moon
    px, py = card.rng.choice([(78, 330), (402, 330), (80, 90)])
    mx, my = (410 if px < 240 else 70), (76 if py > 200 else 340)
    card.body.append(f'<circle cx="{px}" cy="{py}" r="46" fill="{card.gradient("#ff9ad5", "#7b4dff")}"/>'
                     f'<ellipse cx="{px}" cy="{py}" rx="78" ry="16" fill="none" stroke="#ffd3f0" stroke-width="6" '
                     f'transform="rotate(-18 {px} {py})"/>'
                     f'<circle cx="{mx}" cy="{my}" r="24" fill="#c9c3e6"/><circle cx="{mx - 8}" cy="{my - 6}" r="6" '
                     f'fill="#a9a2cf"/>')
    return 250, 200, 200


def scene_neon(card):
    """A lit neon sign on a brick wall at night: a glowing glass tube bent into a frame (never a star or a
    heart, which would read as their own words), the thing inside lit in the tube's colour."""
    card.background("#1c1024", "#0b0612", 0)
    for row, y in enumerate(range(10, H, 28)):
        for x in range(10 - (row % 2) * 30, W, 60):
            card.body.append(f'<rect x="{x + 2}" y="{y + 2}" width="56" height="24" rx="3" fill="#2e1b33"/>')
    tube, core = card.rng.choice([("#ff3fd2", "#ffd6f6"), ("#3ff0ff", "#e0feff"), ("#7dff5a", "#eaffdf"),
                                  ("#ff8a3d", "#ffe7d1"), ("#b46bff", "#f0e2ff")])
    cx, cy = 240 + card.rng.uniform(-20, 20), 205
    shape = card.rng.choice(["rect", "circle", "capsule", "diamond"])
    if shape == "rect":
        d = (f"M{cx - 180:.0f},60 H{cx + 180:.0f} Q{cx + 200:.0f},60 {cx + 200:.0f},80 V330 "
             f"Q{cx + 200:.0f},350 {cx + 180:.0f},350 H{cx - 180:.0f} Q{cx - 200:.0f},350 {cx - 200:.0f},330 V80 "
             f"Q{cx - 200:.0f},60 {cx - 180:.0f},60 Z")
    elif shape == "circle":
        d = f"M{cx - 165:.0f},{cy} a165,165 0 1 0 330,0 a165,165 0 1 0 -330,0 Z"
    elif shape == "capsule":
        d = (f"M{cx - 110:.0f},70 H{cx + 110:.0f} A135,135 0 0 1 {cx + 110:.0f},340 H{cx - 110:.0f} "
             f"A135,135 0 0 1 {cx - 110:.0f},70 Z")
    else:
        d = polygon(cx, cy, 185, 4, -math.pi / 2)
    blur = card.uid("n")
    card.defs.append(f'<filter id="{blur}" x="-20%" y="-20%" width="140%" height="140%">'
                     f'<feGaussianBlur stdDeviation="9"/></filter>')
    card.body.append(f'<path d="{d}" fill="none" stroke="{tube}" stroke-width="26" opacity="0.55" '
                     f'filter="url(#{blur})"/>'
                     f'<path d="{d}" fill="none" stroke="{tube}" stroke-width="10" stroke-linecap="round"/>'
                     f'<path d="{d}" fill="none" stroke="{core}" stroke-width="3.5" stroke-linecap="round"/>')
    clips = {"rect": [(-200, -75), (-200, 75), (200, -75), (200, 75)],
             "circle": [(-117, -117), (117, -117), (-117, 117), (117, 117)],
             "capsule": [(-60, -135), (60, -135), (-60, 135), (60, 135)],
             "diamond": [(-92, -92), (92, -92), (-92, 92), (92, 92)]}[shape]
    for dx, dy in clips:  # the clips that hold the tube to the wall
        card.body.append(f'<rect x="{cx + dx - 5:.0f}" y="{cy + dy - 9:.0f}" width="10" height="18" rx="2" '
                         f'fill="#8a8296" opacity="0.8"/>')
    card.glow(cx, cy, 150, tube, 0.3)
    card.lit = tube
    return cx, cy + 8, 200


def scene_party(card):
    card.background("#ffe066", "#ff6fae", 0)
    colours = ["#ff3d7f", "#3ed6b0", "#4fb7ff", "#6a3fd0", "#ffffff", "#ff8a65"]
    for _ in range(45):
        x, y = card.rng.uniform(15, W - 15), card.rng.uniform(15, H - 15)
        if math.hypot(x - 240, y - 215) < 120:
            continue
        card.body.append(f'<rect x="{x:.1f}" y="{y:.1f}" width="{card.rng.uniform(6, 12):.1f}" height="'
                         f'{card.rng.uniform(12, 20):.1f}" rx="2" fill="{card.rng.choice(colours)}" '
                         f'transform="rotate({card.rng.uniform(0, 180):.0f} {x:.1f} {y:.1f})"/>')
    card.icon(0x1F389, 70, 80, 100, 0)
    card.icon(0x1F38A, 410, 80, 96, 0)
    return 240, 225, 200


def scene_garden(card):
    card.background("#bfeaff", "#eafaff", 0)
    card.body.append('<path d="M10,300 Q240,270 470,300 V410 H10 Z" fill="#5fc455"/>'
                     '<path d="M10,340 Q240,318 470,340 V410 H10 Z" fill="#46a83f"/>')
    colours = ["#ff5fa2", "#ffc940", "#ffffff", "#b79cff", "#ff8a65"]
    for k in range(11):
        x = 30 + k * 42 + card.rng.uniform(-8, 8)
        y = 330 + card.rng.uniform(-16, 40)
        if 150 < x < 330 and y < 340:
            y += 40
        c = card.rng.choice(colours)
        card.body.append(f'<line x1="{x:.1f}" y1="{y:.1f}" x2="{x:.1f}" y2="{y + 30:.1f}" stroke="#2f7d2a" '
                         f'stroke-width="4"/>')
        for p in range(5):
            a = 2 * math.pi * p / 5
            card.body.append(f'<circle cx="{x + 9 * math.cos(a):.1f}" cy="{y + 9 * math.sin(a):.1f}" r="8" fill="{c}"/>')
        card.body.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="6" fill="#ffd23f"/>')
    return 240, 190, 190


SCENES = {"midnight": scene_midnight, "summer": scene_summer, "winter": scene_winter, "city": scene_city,
          "ocean": scene_ocean, "space": scene_space, "neon": scene_neon, "party": scene_party,
          "garden": scene_garden}


def song_card(card, pic):
    icons = pic["icons"]
    if pic.get("pair"):
        y = 200
        if "scene" in pic:
            _, y, _ = SCENES[pic["scene"]](card)
        else:
            plain_back(card)
        turn = card.rng.uniform(-5, 5)
        card.icon(icons[0], 118, y, 168, turn)
        card.icon(icons[1], 362, y, 168, -turn)
        join = pic.get("join", "plus")
        card.body.append(f'<g transform="translate(0 {y - 200:.0f})">')
        if join == "plus":
            card.body.append('<g filter="url(#shadow)"><rect x="222" y="186" width="36" height="12" rx="6" '
                             'fill="#ffffff"/><rect x="234" y="174" width="12" height="36" rx="6" fill="#ffffff"/></g>')
        elif join == "arrow":
            card.body.append('<path d="M214,192 H250 V178 L270,198 L250,218 V204 H214 Z" fill="#ffffff" '
                             'filter="url(#shadow)"/>')
        elif join == "slash":
            card.body.append('<path d="M252,150 L262,154 L228,250 L218,246 Z" fill="#ffffff" filter="url(#shadow)"/>')
        elif join == "amp":
            card.body.append('<text x="240" y="214" text-anchor="middle" font-family="Noto Sans CJK JP" '
                             'font-weight="bold" font-size="52" fill="#ffffff" filter="url(#shadow)">&amp;</text>')
        card.body.append("</g>")
        return
    if "scene" in pic:
        cx, cy, size = SCENES[pic["scene"]](card)
        card.icon(icons[0], cx, cy, size, card.rng.uniform(-8, 8), glow=card.lit)
        return
    if pic.get("sound"):  # the thing makes a sound: arcs of sound waves from it
        plain_back(card)
        card.icon(icons[0], 175, 215, 230, card.rng.uniform(-5, 5))
        for k in range(3):
            r = 46 + 32 * k
            a0, a1 = math.radians(-38), math.radians(38)
            card.body.append(f'<path d="M{300 + r * math.cos(a0):.1f},{200 + r * math.sin(a0):.1f} '
                             f'A{r},{r} 0 0 1 {300 + r * math.cos(a1):.1f},{200 + r * math.sin(a1):.1f}" '
                             f'fill="none" stroke="#ffffff" stroke-width="12" stroke-linecap="round" '
                             f'filter="url(#shadow)"/>')
        return
    if "tint" in pic:
        metal = METALS.get(pic.get("metal"))
        if metal:
            # a metal shines on a dark card: its stops rise and fall, a highlight band and glints cross it
            card.background(*metal["back"])
            card.glow(240, 205, 210, metal["glow"], 0.45)
            splash, stops = metal["glitter"], metal["stops"]
        else:
            base = rgb_hex(pic["tint"])
            night = card.pal["night"]
            stops = ((mix(base, "#000000", 0.85), mix(base, "#000000", 0.4), mix(base, "#ffffff", 0.4))
                     if max(pic["tint"]) < 0.5 else  # black: dark greys, with some light for the shape
                     (mix(base, night, 0.6), base, mix(base, "#ffffff", 0.3)))
            card.background(mix(base, "#ffffff", 0.78), mix(base, "#ffffff", 0.45))
            card.glow(240, 205, 190, "#ffffff", 0.8)
            splash = [base]
        for _ in range(14):  # splashes of the colour around the icon
            a = card.rng.uniform(0, 2 * math.pi)
            d = card.rng.uniform(150, 230)
            x, y = 240 + d * math.cos(a), 205 + d * 0.8 * math.sin(a)
            card.body.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{card.rng.uniform(8, 20):.1f}" '
                             f'fill="{card.rng.choice(splash)}" opacity="{card.rng.uniform(0.5, 0.9):.2f}"/>')
        card.icon(icons[0], 240, 205, 236, card.rng.uniform(-8, 8), tint=stops, sheen=bool(metal))
        return
    plain_back(card)
    card.icon(icons[0], 240 + card.rng.uniform(-10, 10), 205 + card.rng.uniform(-6, 6), 250, card.rng.uniform(-8, 8))


def card_svg(icons, quest, style):
    pic = quest.get("picture")
    if not isinstance(pic, dict) or pic.get("kind") not in ("member", "group", "song"):
        raise cm.ContentError(f"quest {quest['pic']}: needs a picture of kind member, group or song")
    card = Card(icons, quest["pic"], style)
    {"member": member_card, "group": group_card, "song": song_card}[pic["kind"]](card, pic)
    return card.svg()


def render(job):
    svg_path, png_path, svg = job
    # Into a temporary file first, and the SVG into the cache only after a good render: a build
    # killed mid-render leaves no truncated picture that the cache would then keep for good.
    tmp_svg, tmp_png = svg_path.with_suffix(".tmp.svg"), png_path.with_suffix(".tmp.png")
    tmp_svg.write_text(svg, encoding="utf-8")
    subprocess.run(["rsvg-convert", "-w", str(W), "-h", str(H), "-o", str(tmp_png), str(tmp_svg)], check=True)
    tmp_png.replace(png_path)
    tmp_svg.replace(svg_path)


def build(out_dir: Path, repo: Path) -> list:
    style = json.loads((repo / "assets" / "src" / "style.json").read_text(encoding="utf-8"))
    stages = cm.load_stages(repo)
    icons = Icons()
    cache = out_dir.parent / f".{out_dir.name}-cache" / "questpics"
    cache.mkdir(parents=True, exist_ok=True)
    target = out_dir / "images" / "QuestPic"
    target.mkdir(parents=True, exist_ok=True)
    jobs, written = [], []
    for _, _, quest in cm.all_quests(stages):
        svg = card_svg(icons, quest, style)
        svg_path = cache / f"{quest['pic']}.svg"
        png_path = target / f"{quest['pic']}.png"
        fresh = png_path.exists() and png_path.stat().st_size > 0 and svg_path.exists()
        if not (fresh and svg_path.read_text(encoding="utf-8") == svg):
            jobs.append((svg_path, png_path, svg))
        written.append(f"images/QuestPic/{quest['pic']}.png")
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        list(pool.map(render, jobs))
    # Pictures of quests the master no longer has (an earlier pack, a killed render) go.
    keep = {Path(w).name for w in written}
    for stale in target.iterdir():
        if stale.name not in keep:
            stale.unlink()
    return written


if __name__ == "__main__":
    import argparse
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", type=Path, required=True)
    args = parser.parse_args()
    print(len(build(args.out, Path(__file__).resolve().parent.parent)), "cards")
