"""Shared drawing kit for the generated pictures: palette, text fitting with Pango, SVG pieces and a
cached parallel rsvg-convert renderer."""
import functools
import json
import os
import subprocess
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from xml.sax.saxutils import escape

REPO = Path(__file__).resolve().parent.parent
SRC = REPO / "assets" / "src"
STYLE = json.loads((SRC / "style.json").read_text(encoding="utf-8"))
TEXTS = json.loads((SRC / "texts.json").read_text(encoding="utf-8"))
P = STYLE["palette"]
LANGS = STYLE["languages"]
LATIN_FACE = "Comfortaa"

try:  # Pango measures exactly what rsvg will draw; without it we fall back to an estimate
    import gi
    gi.require_version("Pango", "1.0")
    gi.require_version("PangoCairo", "1.0")
    from gi.repository import Pango, PangoCairo
    _CONTEXT = PangoCairo.FontMap.get_default().create_context()
except Exception:  # pragma: no cover
    Pango = None


def face(lang):
    return STYLE["fonts"].get(lang, STYLE["fonts"]["EN"])


def text_key(key, lang):
    table = TEXTS[key]
    return table.get(lang) or table.get("TW" if lang == "HK" else "EN")


@functools.lru_cache(maxsize=None)
def measure(text, family, size, weight=700):
    """Ink box of one line: (x, y_top_from_baseline, width, height) in pixels."""
    if Pango is None:
        wide = sum(1.0 if ord(c) > 0x2e80 else 0.62 for c in text)
        return (0, -0.8 * size, wide * size, 0.95 * size)
    layout = Pango.Layout.new(_CONTEXT)
    desc = Pango.FontDescription.from_string(family)
    desc.set_weight(Pango.Weight(weight))
    desc.set_absolute_size(size * Pango.SCALE)
    layout.set_font_description(desc)
    layout.set_text(text, -1)
    ink, _logical = layout.get_pixel_extents()
    baseline = layout.get_baseline() / Pango.SCALE
    return (ink.x, ink.y - baseline, ink.width, ink.height)


def fit_size(lines, family, max_w, max_h, start, weight=700, gap=1.2):
    size = start
    while size > 8:
        w = max(measure(line, family, size, weight)[2] for line in lines)
        h = size * gap * (len(lines) - 1) + max(measure(line, family, size, weight)[3] for line in lines)
        if w <= max_w and h <= max_h:
            return size
        size -= 1
    return size


def text(s, cx, cy, box_w, box_h, lang=None, size=40, fill="#ffffff", weight=700, family=None,
         anchor="middle", stroke=None, stroke_w=0, gap=1.2, glow=False):
    """Text centred (visually, by ink) on (cx, cy), shrunk at build time until it fits box_w x box_h."""
    family = family or face(lang)
    lines = s.split("\n")
    size = fit_size(lines, family, box_w - 2 * stroke_w, box_h - 2 * stroke_w, size, weight, gap)
    tops, bottoms = [], []
    for i, line in enumerate(lines):
        _x, y, _w, h = measure(line, family, size, weight)
        tops.append(i * size * gap + y)
        bottoms.append(i * size * gap + y + h)
    first_baseline = cy - (min(tops) + max(bottoms)) / 2
    out = []
    for i, line in enumerate(lines):
        ix, _y, w, _h = measure(line, family, size, weight)
        if anchor == "middle":  # centre the ink, not the advance box
            x = cx - ix - w / 2
        else:
            x = cx - ix
        attrs = (f'x="{x:.1f}" y="{first_baseline + i * size * gap:.1f}" font-family="{family}" '
                 f'font-weight="{weight}" font-size="{size}" fill="{fill}"')
        if stroke:
            attrs += (f' stroke="{stroke}" stroke-width="{stroke_w}" stroke-linejoin="round" '
                      f'paint-order="stroke"')
        if glow:
            attrs += ' filter="url(#glow)"'
        out.append(f"<text {attrs}>{escape(line)}</text>")
    return "".join(out)


@functools.lru_cache(maxsize=None)
def _icon_source(name):
    return (SRC / "icons" / f"{name}.svg").read_text(encoding="utf-8").strip()


def icon(name, cx, cy, size, color="#ffffff", shadow=False):
    s = size / 100
    filt = ' filter="url(#shadow)"' if shadow else ""
    return (f'<g transform="translate({cx - size / 2:.1f} {cy - size / 2:.1f}) scale({s:.4f})" '
            f'color="{color}"{filt}>{_icon_source(name)}</g>')


def defs(extra=""):
    sh = STYLE["shadow"]
    return (
        "<defs>"
        '<filter id="shadow" x="-30%" y="-30%" width="160%" height="170%">'
        f'<feGaussianBlur in="SourceAlpha" stdDeviation="{sh["blur"] / 2}"/>'
        f'<feOffset dx="{sh["dx"]}" dy="{sh["dy"]}" result="off"/>'
        f'<feFlood flood-color="#000000" flood-opacity="{sh["opacity"]}"/>'
        '<feComposite in2="off" operator="in"/>'
        '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
        '<filter id="glow" x="-40%" y="-40%" width="180%" height="180%">'
        '<feGaussianBlur in="SourceGraphic" stdDeviation="5" result="b"/>'
        '<feMerge><feMergeNode in="b"/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
        f"{extra}</defs>")


def lingrad(gid, stops, vertical=True):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    st = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">{st}</linearGradient>'


def shade(hex_color, k):
    """k < 1 darkens, k > 1 lightens towards white."""
    h = hex_color.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    if k <= 1:
        r, g, b = (int(v * k) for v in (r, g, b))
    else:
        t = k - 1
        r, g, b = (int(v + (255 - v) * t) for v in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


def grey(hex_color):
    h = hex_color.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    y = int(0.3 * r + 0.55 * g + 0.15 * b)
    y = int(y * 0.6 + 150 * 0.4)
    return f"#{y:02x}{y:02x}{min(255, y + 12):02x}"


def svg(w, h, body, extra_defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">{defs(extra_defs)}{body}</svg>\n')


def render_all(out_dir, items):
    """items: {relative png path: svg text}. Renders changed ones in parallel; returns written paths."""
    cache = out_dir / ".svgcache"
    jobs = []
    for rel, text_svg in items.items():
        svg_path = cache / (rel[:-4] + ".svg")
        png_path = out_dir / rel
        if png_path.exists() and svg_path.exists() and svg_path.read_text(encoding="utf-8") == text_svg:
            continue
        svg_path.parent.mkdir(parents=True, exist_ok=True)
        png_path.parent.mkdir(parents=True, exist_ok=True)
        jobs.append((svg_path, png_path, text_svg))

    def run(job):
        svg_path, png_path, text_svg = job
        tmp = svg_path.with_suffix(".tmp.svg")
        tmp.write_text(text_svg, encoding="utf-8")
        subprocess.run(["rsvg-convert", "-o", str(png_path), str(tmp)], check=True)
        tmp.replace(svg_path)  # written only after a good render, so a failed one is retried

    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        list(pool.map(run, jobs))
    return sorted(items)
