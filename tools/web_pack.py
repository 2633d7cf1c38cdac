#!/usr/bin/env python3
"""Packs an asset root for the web build: build/web/assets.data and the assets.js that loads it.

Every file the asset root's manifest lists goes into the package under /assets. Pictures are made lighter for the
download (pngquant, 256-colour palettes without dithering that look the same at the game's scale; kept as they are where
that does not save much). The label fonts are the asset root's own subsets; an asset root without them
gets the system's whole Noto Sans CJK collection in their place (heavy: about 19 MB). Incremental: a staging folder keeps each
processed file with the hash of its source, so only changed files are processed again and the package
is rewritten only when something changed.
"""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

SYSTEM_FONT = Path("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")
FONT_TARGET = "fonts/NotoSansCJK-Regular.ttc"
OWN_FONT_PREFIX = "fonts/NotoSansCJK-"  # the asset root's own label faces (subsets)
PACKAGER = Path("/usr/share/emscripten/tools/file_packager.py")
# Recompressed pictures are kept only when they save at least this share of the bytes.
MIN_SAVING = 0.15
RECIPE = "pngquant --quality=80-100 --speed=3 --nofs --strip"  # part of each file's hash: a change redoes all


def sources(root: Path) -> dict[str, Path]:
    """What the game may load: the asset root's manifest (caches and stale files beside it stay out)."""
    listed = (root / "manifest.txt").read_text(encoding="utf-8").split("\n")
    found = {"manifest.txt": root / "manifest.txt"}
    for rel in filter(None, (line.strip() for line in listed)):
        path = root / rel
        if not path.is_file():
            sys.exit(f"web: {path} is in the manifest but not in the asset root; build the assets again")
        found[rel] = path
    if not any(rel.startswith(OWN_FONT_PREFIX) for rel in found):
        if not SYSTEM_FONT.exists():
            sys.exit(f"web: {SYSTEM_FONT} missing; install the Debian package fonts-noto-cjk")
        found[FONT_TARGET] = SYSTEM_FONT
    return found


def digest(path: Path) -> str:
    h = hashlib.sha1(RECIPE.encode())
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    return h.hexdigest()


def process(rel: str, src: Path, dst: Path, quantize: bool) -> None:
    dst.parent.mkdir(parents=True, exist_ok=True)
    tmp = dst.with_name(dst.name + ".tmp")
    if quantize and rel.endswith(".png"):
        result = subprocess.run(
            RECIPE.split() + ["--force", "--output", str(tmp), str(src)], capture_output=True)
        # 98/99: the quality floor could not be met; the original is kept.
        if result.returncode == 0 and tmp.stat().st_size <= src.stat().st_size * (1 - MIN_SAVING):
            os.replace(tmp, dst)
            return
        tmp.unlink(missing_ok=True)
    shutil.copyfile(src, tmp)
    os.replace(tmp, dst)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--assets", required=True, type=Path, help="the asset root")
    parser.add_argument("--stage", required=True, type=Path, help="staging folder (kept between runs)")
    parser.add_argument("--out", required=True, type=Path, help="where assets.data and assets.js go")
    args = parser.parse_args()
    if not (args.assets / "manifest.txt").exists():
        sys.exit(f"web: {args.assets} is no asset root (no manifest.txt); build the assets first")
    quantize = shutil.which("pngquant") is not None
    if not quantize:
        print("web: pngquant not found; pictures are packed as they are (install the Debian package pngquant)")

    stage_files = args.stage / "files"
    index_path = args.stage / "index.json"
    try:
        index = json.loads(index_path.read_text())
    except (OSError, ValueError):
        index = {}
    wanted = sources(args.assets)
    hashes = {}
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        hashes = dict(zip(wanted, pool.map(digest, wanted.values())))
        todo = [rel for rel in wanted
                if index.get(rel) != hashes[rel] or not (stage_files / rel).exists()]
        list(pool.map(lambda rel: process(rel, wanted[rel], stage_files / rel, quantize), todo))
    gone = [rel for rel in index if rel not in wanted]
    for rel in gone:
        (stage_files / rel).unlink(missing_ok=True)
    new_index = {rel: hashes[rel] for rel in wanted}
    args.out.mkdir(parents=True, exist_ok=True)
    data, loader = args.out / "assets.data", args.out / "assets.js"
    if not todo and not gone and data.exists() and loader.exists():
        return 0
    args.stage.mkdir(parents=True, exist_ok=True)
    subprocess.run([sys.executable, str(PACKAGER), str(data), "--preload", f"{stage_files}@/assets",
                    f"--js-output={loader}", "--no-node"], check=True, capture_output=True)
    index_path.write_text(json.dumps(new_index, indent=0, sort_keys=True))
    size = data.stat().st_size
    print(f"web: {len(wanted)} asset files, {len(todo)} processed, package {size / 1e6:.1f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
