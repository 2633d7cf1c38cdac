"""Copies the rounded bold face the game uses for its TTF labels (chosen in assets/src/fonts.json)."""
import json
import shutil
from pathlib import Path


def build(out_dir: Path, repo: Path) -> list[str]:
    choice = json.loads((repo / "assets" / "src" / "fonts.json").read_text(encoding="utf-8"))
    written = []
    for target, source in choice["copy"].items():
        src = Path(source)
        if not src.exists():
            raise SystemExit(f"assets: font {src} missing; install the Debian package {choice['package']}")
        dst = out_dir / target
        dst.parent.mkdir(parents=True, exist_ok=True)
        if not dst.exists() or dst.read_bytes() != src.read_bytes():
            shutil.copyfile(src, dst)
        written.append(target)
    return written
