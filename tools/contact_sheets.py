#!/usr/bin/python3
"""Contact sheets of every layout in every language.

Runs `lumo --preview LAYOUT --headless --script S --shots TMP` for each .csb under
ASSETS/images/animate/, capturing the layout after its entry animation, and composes one sheet per
layout kind (the language versions side by side, labelled with the code). The sheet is an SVG of
<image> elements rendered by rsvg-convert, then re-encoded as an opaque (and if still too big, an
8-bit palette) PNG so each file stays under the size limit.

  /usr/bin/python3 tools/contact_sheets.py --lumo build-shots/app/lumo \
      --assets build-shots/assets --out docs/screens/layouts

Layouts without a language code get a strip of frames from their timeline instead (they loop in the
game, so one still frame says little). achievement_icon is placed by the game away from the origin:
a copy of it moved to that place is previewed, and its frames are cropped around it and enlarged.
"""
import argparse
import base64
import concurrent.futures
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path
from xml.sax.saxutils import escape

sys.path.insert(0, str(Path(__file__).resolve().parent))
import layout_tables  # noqa: E402  (where the scenes place their parts)

LANGS = ["TW", "HK", "CN", "EN", "JP", "KO", "DE"]
SCREEN = (720, 1136)          # headless window, design units at scale 1
CELL = (240, 379)             # one third of the screen
PAD = 14
LABEL_H = 30
TITLE_H = 44
BG = "#1d1830"
MAX_BYTES = 1_000_000

# Layouts without a language: frames to capture and an optional crop (x, y, w, h in screen pixels,
# origin top-left) that is scaled up to fill a cell.
SINGLE = {
    "LoadinfPage2": {"frames": [0, 10, 20, 30, 45, 70], "crop": None},
    # shown where the stage screen puts it, so a badge leaving the screen shows too
    "achievement_icon": {"frames": [0, 30, 38, 47, 65, 82, 110], "crop": (244, 0, 160, 253),
                         "place": layout_tables.point("StageListLayout::kAchievement")},
}


def kinds(assets: Path) -> dict[str, list[tuple[str, str]]]:
    """kind -> [(label, asset path)], languages in the fixed order."""
    found: dict[str, dict[str, str]] = {}
    pattern = re.compile(r"^(.*?)_?(" + "|".join(LANGS) + r")\.csb$")
    for csb in sorted((assets / "images" / "animate").glob("*.csb")):
        rel = csb.relative_to(assets).as_posix()
        m = pattern.match(csb.name)
        if m:
            found.setdefault(m.group(1), {})[m.group(2)] = rel
        else:
            found.setdefault(csb.stem, {})[""] = rel
    out = {}
    for kind, by_lang in found.items():
        if "" in by_lang:
            out[kind] = [("", by_lang[""])]
        else:
            out[kind] = [(code, by_lang[code]) for code in LANGS if code in by_lang]
            missing = [code for code in LANGS if code not in by_lang]
            if missing:
                print(f"warning: {kind} has no layout for {', '.join(missing)}", file=sys.stderr)
    return out


def placed_copy(assets: Path, layout: str, place, tmp: Path) -> str:
    """A copy of the layout with its root moved, as the game places it; preview takes a file path."""
    doc = json.loads((assets / layout).read_text(encoding="utf-8"))
    doc["root"]["position"] = list(place)
    out = tmp / "placed" / Path(layout).name
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(json.dumps(doc, ensure_ascii=False), encoding="utf-8")
    return str(out)


def capture(lumo: str, assets: Path, layout: str, frames: list[int], shots: Path, name: str) -> tuple[list[Path], str]:
    """One lumo run; a shot after each of the given frame counts. Returns the files and the log."""
    shots.mkdir(parents=True, exist_ok=True)
    lines, at, files = [], 0, []
    for f in frames:
        if f > at:
            lines.append(f"wait {f - at}")
            at = f
        shot = f"{name}_f{f}"
        lines.append(f"shot {shot}")
        files.append(shots / f"{shot}.png")
        at += 1
    script = shots / f"{name}.script"
    script.write_text("# frames after the layout is shown\n" + "\n".join(lines) + "\n")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    run = subprocess.run([lumo, "--assets", str(assets), "--preview", layout, "--headless",
                          "--script", str(script), "--shots", str(shots)],
                         env=env, capture_output=True, text=True, timeout=120)
    log = run.stdout + run.stderr
    if run.returncode != 0:
        raise RuntimeError(f"{layout}: lumo exited {run.returncode}\n{log}")
    for f in files:
        if not f.is_file():
            raise RuntimeError(f"{layout}: no shot {f.name}\n{log}")
    return files, log


def problems(log: str) -> list[str]:
    """Log lines that point at a broken layout (missing image, unknown node, ...)."""
    keys = ("missing", "cannot", "not found", "failed", "error", "E/", "W/")
    return [l for l in log.splitlines() if any(k in l for k in keys)]


def data_uri(png: Path) -> str:
    return "data:image/png;base64," + base64.b64encode(png.read_bytes()).decode("ascii")


def cell_svg(x: int, y: int, png: Path, label: str, crop) -> str:
    cw, ch = CELL
    parts = [f'<rect x="{x - 1}" y="{y - 1}" width="{cw + 2}" height="{ch + 2}" fill="#000" stroke="#5a4d85"/>']
    if crop:
        cx, cy, w, h = crop
        s = min(cw / w, ch / h)
        vw, vh = cw / s, ch / s
        vx, vy = cx + (w - vw) / 2, cy + (h - vh) / 2
        parts.append(f'<svg x="{x}" y="{y}" width="{cw}" height="{ch}" viewBox="{vx:.1f} {vy:.1f} {vw:.1f} {vh:.1f}">'
                     f'<image width="{SCREEN[0]}" height="{SCREEN[1]}" href="{data_uri(png)}"/></svg>')
    else:
        parts.append(f'<image x="{x}" y="{y}" width="{cw}" height="{ch}" preserveAspectRatio="xMidYMid meet" '
                     f'href="{data_uri(png)}"/>')
    parts.append(f'<text x="{x + cw / 2}" y="{y - 9}" text-anchor="middle" font-family="DejaVu Sans" '
                 f'font-weight="bold" font-size="18" fill="#f2ecff">{escape(label)}</text>')
    return "".join(parts)


def sheet_svg(title: str, cells: list[tuple[Path, str]], crop=None) -> tuple[str, int, int]:
    n = len(cells)
    w = PAD + n * (CELL[0] + PAD)
    h = TITLE_H + LABEL_H + CELL[1] + PAD
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
           f'<rect width="{w}" height="{h}" fill="{BG}"/>',
           f'<text x="{PAD}" y="30" font-family="DejaVu Sans" font-weight="bold" font-size="22" '
           f'fill="#ffffff">{escape(title)}</text>']
    for i, (png, label) in enumerate(cells):
        out.append(cell_svg(PAD + i * (CELL[0] + PAD), TITLE_H + LABEL_H, png, label, crop))
    out.append("</svg>")
    return "\n".join(out), w, h


# --- PNG re-encoding (no imaging library on the machine) -----------------------------------------

def read_png(path: Path) -> tuple[int, int, int, bytes]:
    """8-bit RGB or RGBA, non-interlaced (what rsvg-convert writes) -> (w, h, channels, raw rows)."""
    data = path.read_bytes()
    pos, idat, w = 8, [], 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise ValueError(f"{path}: unexpected PNG format")
            ch = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(idat))
    stride = w * ch
    out = bytearray(h * stride)
    prev = bytearray(stride)
    for y in range(h):
        ft = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if ft == 1:
            for i in range(ch, stride):
                line[i] = (line[i] + line[i - ch]) & 255
        elif ft == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif ft == 3:
            for i in range(stride):
                left = line[i - ch] if i >= ch else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ft == 4:
            for i in range(stride):
                a = line[i - ch] if i >= ch else 0
                b = prev[i]
                c = prev[i - ch] if i >= ch else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pr) & 255
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return w, h, ch, bytes(out)


def _chunk(kind: bytes, body: bytes) -> bytes:
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def write_png(path: Path, w: int, h: int, rows: list[bytes], ctype: int, palette: bytes = b"") -> None:
    # Filter "up" on every row: cheap and good for screenshots with flat areas and vertical gradients.
    body = bytearray()
    if ctype == 3:  # palette indices compress better unfiltered
        for r in rows:
            body.append(0)
            body += r
    else:
        prev = bytes(len(rows[0]))
        for r in rows:
            body.append(2)
            body += bytes((a - b) & 255 for a, b in zip(r, prev))
            prev = r
    png = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, ctype, 0, 0, 0))
    if palette:
        png += _chunk(b"PLTE", palette)
    png += _chunk(b"IDAT", zlib.compress(bytes(body), 9)) + _chunk(b"IEND", b"")
    path.write_bytes(png)


def to_rgb_rows(w: int, h: int, ch: int, raw: bytes) -> list[bytes]:
    if ch == 3:
        return [raw[y * w * 3:(y + 1) * w * 3] for y in range(h)]
    rows = []
    for y in range(h):
        line = raw[y * w * 4:(y + 1) * w * 4]
        rgb = bytearray(w * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[0::4], line[1::4], line[2::4]
        rows.append(bytes(rgb))
    return rows


def quantize(w: int, h: int, rows: list[bytes]) -> tuple[list[bytes], bytes]:
    """256-colour palette by median cut on 5-bit colour buckets; nearest colour per pixel, no dither."""
    counts: dict[int, int] = {}
    for r in rows:
        for i in range(0, len(r), 3):
            k = ((r[i] >> 3) << 10) | ((r[i + 1] >> 3) << 5) | (r[i + 2] >> 3)
            counts[k] = counts.get(k, 0) + 1
    boxes = [list(counts.items())]
    while len(boxes) < 256:
        # split the box with the most pixels along its widest channel
        boxes.sort(key=lambda b: sum(c for _, c in b) if len(b) > 1 else -1)
        box = boxes.pop()
        if len(box) < 2:
            boxes.append(box)
            break
        chans = [[(k >> s) & 31 for k, _ in box] for s in (10, 5, 0)]
        spans = [max(c) - min(c) for c in chans]
        s = (10, 5, 0)[spans.index(max(spans))]
        box.sort(key=lambda kc: (kc[0] >> s) & 31)
        total, acc, cut = sum(c for _, c in box), 0, 1
        for i, (_, c) in enumerate(box):
            acc += c
            if acc >= total / 2:
                cut = max(1, min(len(box) - 1, i + 1))
                break
        boxes += [box[:cut], box[cut:]]
    palette, lookup = bytearray(), {}
    for idx, box in enumerate(boxes):
        total = sum(c for _, c in box)
        mean = [sum(((k >> s) & 31) * c for k, c in box) / total for s in (10, 5, 0)]
        palette += bytes(min(255, int(m * 8 + 4)) for m in mean)
        for k, _ in box:
            lookup[k] = idx
    out = []
    for r in rows:
        out.append(bytes(lookup[((r[i] >> 3) << 10) | ((r[i + 1] >> 3) << 5) | (r[i + 2] >> 3)]
                         for i in range(0, len(r), 3)))
    return out, bytes(palette)


def render(svg: str, out: Path, tmp: Path) -> str:
    src = tmp / (out.stem + ".svg")
    src.write_text(svg, encoding="utf-8")
    rendered = tmp / (out.stem + ".rsvg.png")
    subprocess.run(["rsvg-convert", "-o", str(rendered), str(src)], check=True)
    w, h, ch, raw = read_png(rendered)
    rows = to_rgb_rows(w, h, ch, raw)
    write_png(out, w, h, rows, 2)
    how = "RGB"
    if out.stat().st_size > MAX_BYTES:
        idx, pal = quantize(w, h, rows)
        write_png(out, w, h, idx, 3, pal)
        how = "8-bit palette"
    if out.stat().st_size > MAX_BYTES:
        raise RuntimeError(f"{out}: {out.stat().st_size} bytes, over {MAX_BYTES}")
    return how


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--lumo", required=True, help="the lumo executable")
    ap.add_argument("--assets", required=True, type=Path, help="asset root (tools/build_assets.py --out)")
    ap.add_argument("--out", required=True, type=Path, help="folder for the sheets")
    ap.add_argument("--wait", type=int, default=70, help="frames before the shot (after the entry animation)")
    ap.add_argument("--keep-shots", type=Path, help="keep the single shots in this folder")
    ap.add_argument("--only", help="comma-separated layout kinds (e.g. index,Setting)")
    ap.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 4)
    args = ap.parse_args()

    all_kinds = kinds(args.assets)
    if args.only:
        wanted = set(args.only.split(","))
        all_kinds = {k: v for k, v in all_kinds.items() if k in wanted}
    if not all_kinds:
        print(f"no layouts under {args.assets}/images/animate", file=sys.stderr)
        return 1
    args.out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="lumo-sheets-") as t:
        tmp = Path(t)
        shots = args.keep_shots or tmp / "shots"
        jobs = {}
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for kind, entries in all_kinds.items():
                frames = SINGLE.get(kind, {}).get("frames", [args.wait])
                place = SINGLE.get(kind, {}).get("place")
                for label, layout in entries:
                    if place:
                        layout = placed_copy(args.assets, layout, place, tmp)
                    name = f"{kind}_{label}" if label else kind
                    jobs[(kind, label)] = pool.submit(capture, args.lumo, args.assets, layout, frames, shots, name)
        bad = 0
        for kind, entries in sorted(all_kinds.items()):
            cells = []
            for label, layout in entries:
                files, log = jobs[(kind, label)].result()
                for line in problems(log):
                    print(f"{layout}: {line}")
                    bad += 1
                if kind in SINGLE:
                    frames = SINGLE[kind]["frames"]
                    cells += [(f, f"frame {n}") for f, n in zip(files, frames)]
                else:
                    cells.append((files[0], label))
            crop = SINGLE.get(kind, {}).get("crop")
            title = f"{kind} — " + (f"timeline frames" if kind in SINGLE else f"after {args.wait} frames")
            svg, _, _ = sheet_svg(title, cells, crop)
            out = args.out / f"{kind}.png"
            how = render(svg, out, tmp)
            print(f"{out}: {len(cells)} cells, {out.stat().st_size // 1024} KiB ({how})")
    if bad:
        print(f"{bad} suspicious log line(s) above", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
