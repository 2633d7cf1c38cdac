#!/usr/bin/python3
"""Draws the clue card of every quest picture, images/QuestPic/<id>.png (480 x 420), from the master.

A card is the category's colour, a motif (microphone for artists, silhouettes for groups, a record
for songs) varied by a seed from the picture id, and a clue line that reads the same in every
language: a year and a short Latin code. The SVG of each card is kept in a cache beside the asset
root; a card whose SVG did not change is not rendered again.
"""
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
FONT = "Noto Sans CJK JP"
ROLE_CODES = {"vocal": "VO", "rap": "RAP", "dance": "DNC", "leader": "LDR", "visual": "VIS", "maknae": "MKN"}
GENRE_CODES = {"synth": "SYN", "edm": "EDM", "ballad": "BLD", "rnb": "R&B", "hiphop": "HIP", "citypop": "CTY",
               "house": "HSE", "rock": "RCK", "funk": "FNK", "disco": "DSC", "tropical": "TRP", "dancepop": "DNC"}


def mix(a, b, t):
    a, b = a.lstrip("#"), b.lstrip("#")
    ca = [int(a[i:i + 2], 16) for i in (0, 2, 4)]
    cb = [int(b[i:i + 2], 16) for i in (0, 2, 4)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def star(cx, cy, r, points=5, inner=0.45, turn=0.0):
    pts = []
    for k in range(points * 2):
        rr = r if k % 2 == 0 else r * inner
        a = turn + math.pi * k / points - math.pi / 2
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def heart(cx, cy, s):
    return (f"M{cx:.1f},{cy + s * 0.9:.1f} C{cx - s * 1.4:.1f},{cy:.1f} {cx - s * 0.9:.1f},{cy - s:.1f} "
            f"{cx:.1f},{cy - s * 0.35:.1f} C{cx + s * 0.9:.1f},{cy - s:.1f} {cx + s * 1.4:.1f},{cy:.1f} "
            f"{cx:.1f},{cy + s * 0.9:.1f} Z")


def sparkles(rng, pal, avoid):
    """Scattered stars, hearts and dots behind the motif."""
    out = []
    colours = [pal["gold"], pal["cream"], pal["lilac"], pal["sky"], pal["pink"], pal["white"]]
    for _ in range(rng.randint(9, 15)):
        x, y = rng.uniform(40, W - 40), rng.uniform(36, 300)
        if math.hypot(x - avoid[0], y - avoid[1]) < avoid[2]:
            continue
        c = rng.choice(colours)
        o = rng.uniform(0.35, 0.9)
        kind = rng.random()
        if kind < 0.45:
            out.append(f'<path d="{star(x, y, rng.uniform(7, 16), turn=rng.uniform(0, 1))}" fill="{c}" '
                       f'opacity="{o:.2f}"/>')
        elif kind < 0.65:
            out.append(f'<path d="{heart(x, y, rng.uniform(6, 11))}" fill="{c}" opacity="{o:.2f}"/>')
        else:
            out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{rng.uniform(2.5, 6):.1f}" fill="{c}" '
                       f'opacity="{o:.2f}"/>')
    return "".join(out)


def microphone(rng, pal, cx, cy):
    head = rng.choice([pal["cream"], pal["gold"], pal["white"], pal["lilac"]])
    body = rng.choice([pal["night"], pal["plum"], pal["ink"]])
    band = rng.choice([pal["gold"], pal["pink"], pal["mint"], pal["sky"]])
    tilt = rng.uniform(-24, 24)
    grid = "".join(f'<line x1="{cx - 46}" y1="{cy - 70 + k * 15}" x2="{cx + 46}" y2="{cy - 70 + k * 15}" '
                   f'stroke="{body}" stroke-opacity="0.25" stroke-width="3"/>' for k in range(1, 6))
    grid += "".join(f'<line x1="{cx - 45 + k * 18}" y1="{cy - 112}" x2="{cx - 45 + k * 18}" y2="{cy - 18}" '
                    f'stroke="{body}" stroke-opacity="0.25" stroke-width="3"/>' for k in range(1, 5))
    return (f'<g transform="rotate({tilt:.1f} {cx} {cy + 40})" filter="url(#shadow)">'
            f'<path d="M{cx - 70},{cy - 40} a70,70 0 0 0 140,0" fill="none" stroke="{body}" stroke-width="10" '
            f'stroke-linecap="round" opacity="0.55"/>'
            f'<rect x="{cx - 24}" y="{cy - 20}" width="48" height="130" rx="22" fill="{body}"/>'
            f'<rect x="{cx - 26}" y="{cy - 8}" width="52" height="16" rx="6" fill="{band}"/>'
            f'<clipPath id="mh"><circle cx="{cx}" cy="{cy - 65}" r="50"/></clipPath>'
            f'<circle cx="{cx}" cy="{cy - 65}" r="50" fill="{head}"/>'
            f'<g clip-path="url(#mh)">{grid}</g>'
            f'<ellipse cx="{cx - 18}" cy="{cy - 88}" rx="14" ry="9" fill="#ffffff" opacity="0.6"/>'
            f'</g>')


def silhouettes(rng, pal, cx, cy, count):
    count = max(2, min(count, 9))
    width = min(380, 60 + count * 40)
    step = (width - 60) / max(count - 1, 1)
    shades = [pal["night"], pal["plum"], pal["ink"]]
    parts = []
    order = sorted(range(count), key=lambda i: abs(i - (count - 1) / 2), reverse=True)
    for i in order:
        x = cx - (width - 60) / 2 + i * step
        lift = (1 - abs(i - (count - 1) / 2) / max(count / 2, 1)) * 26 + rng.uniform(-6, 6)
        y = cy + 30 - lift
        r = 24 + lift * 0.15
        c = rng.choice(shades)
        parts.append(f'<g filter="url(#shadow)"><circle cx="{x:.1f}" cy="{y - 58:.1f}" r="{r:.1f}" fill="{c}"/>'
                     f'<path d="M{x - r * 1.55:.1f},{y + 70:.1f} C{x - r * 1.5:.1f},{y - 75:.1f} '
                     f'{x + r * 1.5:.1f},{y - 75:.1f} {x + r * 1.55:.1f},{y + 70:.1f} Z" fill="{c}"/></g>')
    crown = rng.choice([pal["gold"], pal["cream"], pal["pink"]])
    parts.append(f'<path d="{star(cx, cy - 125, 18, turn=0)}" fill="{crown}" filter="url(#shadow)"/>')
    return "".join(parts)


def record(rng, pal, cx, cy):
    label = rng.choice([pal["pink"], pal["gold"], pal["sky"], pal["coral"], pal["lilac"], pal["mint"]])
    note = rng.choice([pal["cream"], pal["gold"], pal["white"]])
    dx = rng.choice([-1, 1])
    grooves = "".join(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="#ffffff" stroke-opacity="0.08" '
                      f'stroke-width="2"/>' for r in range(48, 96, 9))
    nx, ny = cx + dx * 92, cy - 40
    return (f'<g filter="url(#shadow)"><circle cx="{cx}" cy="{cy}" r="100" fill="{pal["night"]}"/>{grooves}'
            f'<circle cx="{cx}" cy="{cy}" r="38" fill="{label}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="7" fill="{pal["night"]}"/>'
            f'<path d="M{cx - 70},{cy - 58} A92,92 0 0 1 {cx - 8},{cy - 92}" fill="none" stroke="#ffffff" '
            f'stroke-opacity="0.22" stroke-width="6" stroke-linecap="round"/></g>'
            f'<g filter="url(#shadow)" transform="rotate({dx * rng.uniform(4, 14):.1f} {nx} {ny})">'
            f'<ellipse cx="{nx - 18}" cy="{ny + 58}" rx="22" ry="16" fill="{note}" transform="rotate(-20 {nx - 18} '
            f'{ny + 58})"/><rect x="{nx}" y="{ny - 50}" width="9" height="108" fill="{note}"/>'
            f'<path d="M{nx + 4},{ny - 50} C{nx + 30},{ny - 30} {nx + 52},{ny - 20} {nx + 40},{ny + 16} '
            f'C{nx + 44},{ny - 6} {nx + 30},{ny - 18} {nx + 4},{ny - 24} Z" fill="{note}"/></g>')


def clue_code(quest):
    clue = quest["clue"]
    if quest["category"] == "group":
        return f"×{clue['count']}"
    if quest["category"] == "artist":
        return ROLE_CODES.get(clue["glyph"], "ID")
    return GENRE_CODES.get(clue["glyph"], "POP")


def card_svg(quest, pal, style):
    seed = zlib.crc32(quest["pic"].encode("utf-8"))
    rng = random.Random(seed)
    base = style["category"].get(quest["category"], style["category"]["artist"])
    top = mix(base, pal["white"], rng.uniform(0.05, 0.2))
    bottom = mix(base, pal["night"], rng.uniform(0.35, 0.55))
    angle = rng.uniform(-20, 20)
    cx, cy = 240, 185
    if quest["category"] == "artist":
        motif = microphone(rng, pal, cx, cy)
    elif quest["category"] == "group":
        motif = silhouettes(rng, pal, cx, cy, quest["clue"]["count"])
    else:
        motif = record(rng, pal, cx, cy)
    glow = rng.choice([pal["gold"], pal["cream"], pal["lilac"], pal["sky"]])
    sh = style["shadow"]
    text = f"{quest['clue']['year']}  ·  {clue_code(quest)}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">'
            f'<defs><linearGradient id="bg" x1="0" y1="0" x2="0" y2="1" gradientTransform="rotate({angle:.1f} .5 .5)">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>'
            f'<radialGradient id="glow"><stop offset="0" stop-color="{glow}" stop-opacity="0.55"/>'
            f'<stop offset="1" stop-color="{glow}" stop-opacity="0"/></radialGradient>'
            f'<filter id="shadow" x="-30%" y="-30%" width="160%" height="160%">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{sh["blur"] / 2}"/>'
            f'<feOffset dx="{sh["dx"]}" dy="{sh["dy"]}" result="off"/>'
            f'<feFlood flood-color="{pal["night"]}" flood-opacity="{sh["opacity"]}"/>'
            f'<feComposite in2="off" operator="in"/>'
            f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
            f'<clipPath id="card"><rect x="10" y="8" width="{W - 20}" height="{H - 22}" rx="{style["corner_radius"]}"/>'
            f'</clipPath></defs>'
            f'<rect x="10" y="8" width="{W - 20}" height="{H - 22}" rx="{style["corner_radius"]}" fill="url(#bg)" '
            f'filter="url(#shadow)"/>'
            f'<g clip-path="url(#card)"><circle cx="{cx}" cy="{cy - 10}" r="170" fill="url(#glow)"/>'
            f'{sparkles(rng, pal, (cx, cy - 20, 125))}{motif}</g>'
            f'<rect x="110" y="330" width="260" height="54" rx="27" fill="{pal["night"]}" fill-opacity="0.55"/>'
            f'<text x="240" y="369" text-anchor="middle" font-family="{FONT}" font-weight="bold" font-size="32" '
            f'fill="{pal["cream"]}" letter-spacing="1">{esc(text)}</text>'
            f'<rect x="10.5" y="8.5" width="{W - 21}" height="{H - 23}" rx="{style["corner_radius"]}" fill="none" '
            f'stroke="#ffffff" stroke-opacity="0.35" stroke-width="3"/></svg>\n')


def render(job):
    svg_path, png_path = job
    subprocess.run(["rsvg-convert", "-w", str(W), "-h", str(H), "-o", str(png_path), str(svg_path)], check=True)


def build(out_dir: Path, repo: Path) -> list:
    style = json.loads((repo / "assets" / "src" / "style.json").read_text(encoding="utf-8"))
    pal = style["palette"]
    stages = cm.load_stages(repo)
    cache = out_dir.parent / f".{out_dir.name}-cache" / "questpics"
    cache.mkdir(parents=True, exist_ok=True)
    target = out_dir / "images" / "QuestPic"
    target.mkdir(parents=True, exist_ok=True)
    jobs, written = [], []
    for _, _, quest in cm.all_quests(stages):
        svg = card_svg(quest, pal, style)
        svg_path = cache / f"{quest['pic']}.svg"
        png_path = target / f"{quest['pic']}.png"
        if not (png_path.exists() and svg_path.exists() and svg_path.read_text(encoding="utf-8") == svg):
            svg_path.write_text(svg, encoding="utf-8")
            jobs.append((svg_path, png_path))
        written.append(f"images/QuestPic/{quest['pic']}.png")
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        list(pool.map(render, jobs))
    return written


if __name__ == "__main__":
    import argparse
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", type=Path, required=True)
    args = parser.parse_args()
    print(len(build(args.out, Path(__file__).resolve().parent.parent)), "cards")
