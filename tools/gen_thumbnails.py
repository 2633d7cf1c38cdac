#!/usr/bin/env python3
"""Makes the quest grid's thumbnails, images/QuestThumb/<id>.png, from the quest pictures already in
the asset root (images/QuestPic/<id>.png, 480 x 420), one for every picture the stage tables of the
asset root name: each one downscaled to the size the grid shows it, 192 x 168 (0.4), so the grid
decodes a sixth of the pixels and the cache keeps a sixth of the bytes.

The picture is embedded in a one-image SVG that rsvg-convert renders at the small size (standard
library and librsvg only). A thumbnail newer than its picture is not made again. The game draws a
thumbnail unscaled where the picture would stand at 0.4, so one is made only for a picture whose
sides 0.4 turns into whole pixels (480 x 420 does); any other picture is shown itself, scaled.
"""
import base64
import os
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

SOURCE = Path("images") / "QuestPic"
TARGET = Path("images") / "QuestThumb"


def png_size(path):
    head = path.read_bytes()[:24]
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise SystemExit(f"{path}: not a PNG image")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def exact_size(w, h):
    """The picture's size at the grid's scale of 0.4 (2/5) when both sides come out whole, else None."""
    if (w * 2) % 5 or (h * 2) % 5:
        return None
    return w * 2 // 5, h * 2 // 5


def shrink(job):
    source, target = job
    w, h = png_size(source)
    tw, th = exact_size(w, h)
    data = base64.b64encode(source.read_bytes()).decode("ascii")
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{tw}" height="{th}" viewBox="0 0 {w} {h}">'
           f'<image width="{w}" height="{h}" xlink:href="data:image/png;base64,{data}"/></svg>')
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="ascii") as f:
        f.write(svg)
        svg_path = f.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(tw), "-h", str(th), "-o", str(target), svg_path], check=True)
    finally:
        os.unlink(svg_path)


def picture_ids(out_dir):
    """Every picture identifier the stage tables of the asset root name (columns 1 to 30)."""
    ids = set()
    for stage_file in sorted((out_dir / "data").glob("*/StageDataNormal.csv")):
        for line in stage_file.read_text(encoding="utf-8-sig").splitlines():
            ids.update(cell.strip() for cell in line.split(",")[1:31] if cell.strip())
    return ids


def build(out_dir: Path, repo: Path) -> list:
    sources = [out_dir / SOURCE / f"{pid}.png" for pid in sorted(picture_ids(out_dir))]
    missing = [str(p) for p in sources if not p.exists()]
    if missing:
        raise SystemExit(f"thumbnails: no quest picture {missing[0]} (and {len(missing) - 1} more)")
    target_dir = out_dir / TARGET
    target_dir.mkdir(parents=True, exist_ok=True)
    jobs, written = [], []
    wanted = set()
    for source in sources:
        if exact_size(*png_size(source)) is None:
            continue
        target = target_dir / source.name
        wanted.add(source.name)
        if not (target.exists() and target.stat().st_mtime >= source.stat().st_mtime):
            jobs.append((source, target))
        written.append((TARGET / source.name).as_posix())
    # A picture that went away takes its thumbnail with it.
    for stale in target_dir.glob("*.png"):
        if stale.name not in wanted:
            stale.unlink()
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        list(pool.map(shrink, jobs))
    return written


if __name__ == "__main__":
    import argparse
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", type=Path, required=True, help="the asset root holding images/QuestPic")
    args = parser.parse_args()
    print(f"{len(build(args.out, Path(__file__).resolve().parent.parent))} thumbnails")
