#!/usr/bin/env python3
"""Builds the asset root: every file the game loads, generated from assets/src and content/.

Each step is a module tools/<step>.py with build(out_dir: Path, repo: Path) -> list[str] returning the
asset paths (relative to out_dir) it wrote. The union is written to out_dir/manifest.txt.
"""
import argparse
import importlib.util
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
STEPS = ["gen_content", "gen_fonts", "gen_images", "gen_layouts", "gen_audio", "gen_questpics", "gen_thumbnails"]


def load_step(name):
    path = REPO / "tools" / f"{name}.py"
    if not path.exists():
        return None
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    sys.modules[name] = module
    spec.loader.exec_module(module)
    return module


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--only", action="append", help="run only these steps")
    args = parser.parse_args()
    out = args.out.resolve()
    out.mkdir(parents=True, exist_ok=True)
    sys.path.insert(0, str(REPO / "tools"))

    written = []
    for name in STEPS:
        if args.only and name not in args.only:
            continue
        module = load_step(name)
        if module is None:
            continue
        started = time.monotonic()
        paths = module.build(out, REPO)
        written.extend(paths)
        print(f"assets: {name}: {len(paths)} files in {time.monotonic() - started:.1f} s")

    if not args.only:
        manifest = sorted(set(written))
        (out / "manifest.txt").write_text("".join(p + "\n" for p in manifest), encoding="utf-8")
        print(f"assets: {len(manifest)} files in {out}")


if __name__ == "__main__":
    main()
