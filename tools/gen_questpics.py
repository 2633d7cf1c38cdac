#!/usr/bin/python3
"""Draws every quest picture, images/QuestPic/<id>.png (480 x 420), from the `picture` of its quest.

A picture is a card in the game's style (rounded, a gradient, a soft glow, sparkles) with icons of the
colour emoji font composed on it:

- member: the member's icon in the badge of the group (shape and colour), the group's emblem on top;
- group: the group's emblem in its badge, ringed by its members' icons, with the member count;
- song: one big icon (stages 1 and 2), drawn in a colour (`tint`) or standing in a drawn place
  (`scene`), or two icons read together as one word (`pair`).

The icons are the PNG glyphs of Noto Color Emoji (fonts-noto-color-emoji), read with fontTools and
embedded in the SVG; rsvg-convert renders the cards in parallel. The SVG of each card is kept in a
cache beside the asset root; a card whose SVG did not change is not rendered again.
"""
import base64
import json
import math
import os
import random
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

    def uri(self, cp):
        if cp not in self._uris:
            name = self._cmap.get(cp)
            if name is None or name not in self._strike:
                raise cm.ContentError(f"icon U+{cp:04X} is not in {EMOJI_FONT.name}")
            data = self._strike[name].imageData
            self._uris[cp] = "data:image/png;base64," + base64.b64encode(data).decode("ascii")
        return self._uris[cp]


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

    def tint_filter(self, rgb):
        fid = self.uid("t")
        r, g, b = rgb
        rows = " ".join(f"{0.3 * k:.3f} {0.59 * k:.3f} {0.11 * k:.3f} 0 {0.04 * k:.3f}" for k in (r, g, b))
        self.defs.append(f'<filter id="{fid}" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
                         f'values="{rows} 0 0 0 1 0"/></filter>')
        return fid

    def icon(self, cp, cx, cy, size, turn=0.0, tint=None, shadow=True, opacity=1.0):
        w, h = size, size * GLYPH_RATIO
        inner = (f'<image x="{cx - w / 2:.1f}" y="{cy - h / 2:.1f}" width="{w:.1f}" height="{h:.1f}" '
                 f'xlink:href="{self.icons.uri(cp)}"'
                 + (f' filter="url(#{self.tint_filter(tint)})"' if tint else "") + "/>")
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
    """A neon tube on a dark wall; its shape and colours vary, so neon cards differ beyond their icon."""
    card.background("#140a2a", card.rng.choice(["#2a0f3d", "#0f1f3d", "#2d0a22"]), 0)
    fid = card.uid("n")
    card.defs.append(f'<filter id="{fid}" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur '
                     f'stdDeviation="6" result="b"/><feMerge><feMergeNode in="b"/><feMergeNode in="b"/>'
                     f'<feMergeNode in="SourceGraphic"/></feMerge></filter>')
    outer, inner = card.rng.choice([("#ff4fd8", "#3ff3ff"), ("#7dff5a", "#ffe14f"), ("#ff8a3d", "#4fa8ff"),
                                    ("#ff3d5a", "#ffffff"), ("#b46bff", "#3dffc5")])
    shape = card.rng.choice(["rect", "circle", "heart", "star", "diamond"])
    cx, cy = 240 + card.rng.uniform(-30, 30), 205
    if shape == "rect":
        paths = [f'<rect x="{cx - 192:.0f}" y="40" width="384" height="330" rx="40"', 
                 f'<rect x="{cx - 170:.0f}" y="62" width="340" height="286" rx="30"']
    elif shape == "circle":
        paths = [f'<circle cx="{cx:.0f}" cy="{cy}" r="172"', f'<circle cx="{cx:.0f}" cy="{cy}" r="150"']
    elif shape == "heart":
        paths = [f'<path d="{heart(cx, cy, 150)}"', f'<path d="{heart(cx, cy + 4, 128)}"']
    elif shape == "star":
        paths = [f'<path d="{star(cx, cy + 10, 200, 5, 0.5)}"', f'<path d="{star(cx, cy + 10, 172, 5, 0.5)}"']
    else:
        paths = [f'<path d="{polygon(cx, cy, 190, 4, -math.pi / 2)}"', f'<path d="{polygon(cx, cy, 164, 4, -math.pi / 2)}"']
    card.body.append(paths[0] + f' fill="none" stroke="{outer}" stroke-width="8" filter="url(#{fid})"/>')
    card.body.append(paths[1] + f' fill="none" stroke="{inner}" stroke-width="5" filter="url(#{fid})"/>')
    card.glow(cx, cy, 150, outer, 0.35)
    return cx, cy + 8, 210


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
        card.icon(icons[0], cx, cy, size, card.rng.uniform(-8, 8))
        return
    if "tint" in pic:
        colour = rgb_hex(pic["tint"])
        if min(pic["tint"]) > 0.8:  # silver, white: a light icon needs a darker card to show
            card.background("#8a93a8", "#4a5166")
            card.glow(240, 205, 190, "#c9d0e0", 0.6)
        else:
            card.background(mix(colour, "#ffffff", 0.78), mix(colour, "#ffffff", 0.45))
            card.glow(240, 205, 190, "#ffffff", 0.8)
        for _ in range(14):  # splashes of the colour around the icon
            a = card.rng.uniform(0, 2 * math.pi)
            d = card.rng.uniform(150, 230)
            x, y = 240 + d * math.cos(a), 205 + d * 0.8 * math.sin(a)
            card.body.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{card.rng.uniform(8, 20):.1f}" fill="{colour}" '
                             f'opacity="{card.rng.uniform(0.5, 0.9):.2f}"/>')
        card.icon(icons[0], 240, 205, 236, card.rng.uniform(-8, 8), tint=pic["tint"])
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
