"""The fonts the game ships in the asset root.

- The rounded bold face of the start screen's TTF labels, copied (chosen in assets/src/fonts.json).
- The system-font labels' faces: subsets of Noto Sans CJK, one file a face (their Han shapes differ:
  JP, KR, SC, TC, HK, in the face order the engine uses), holding every character the game can show:
  the generated content tables of all seven languages, the texts in the game's and the desktop
  host's sources (message tables, titles, notices) and printable ASCII and Latin-1. The set is
  computed at every build, so it follows the content. A character that no face has stops the build
  with its code point and where it is used.

Needs fontTools (Debian's python3-fonttools), run with /usr/bin/python3.
"""
import argparse
import hashlib
import json
import re
import shutil
import sys
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

SOURCE = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
FACES = ["JP", "KR", "SC", "TC", "HK"]  # face index in SOURCE = position here
OUT_PATTERN = "fonts/NotoSansCJK-{}.otf"
# Folders whose sources carry texts a label or a notice shows.
TEXT_SOURCES = [line.strip() for line in (Path(__file__).parent / "font_text_sources.txt").read_text().splitlines()
                if line.strip() and not line.startswith("#")]
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def copy_label_font(out_dir: Path, repo: Path) -> list[str]:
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


def needed_characters(out_dir: Path, repo: Path) -> dict[str, str]:
    """Every character the game can show, each with one place that uses it."""
    used: dict[str, str] = {}

    def add(text: str, where: str) -> None:
        for ch in text:
            if (ch == " " or ch.isprintable() and not ch.isspace()) and ch not in used:
                used[ch] = where

    add("".join(chr(c) for c in range(0x20, 0x7F)), "printable ASCII")
    add("".join(chr(c) for c in range(0xA1, 0x100)), "Latin-1")
    add("\u2026\u2013\u2014\u2018\u2019\u201C\u201D\u201E\u00B7\u3001\u3002\uFF01\uFF1F\uFF1A", "punctuation")
    for csv in sorted((out_dir / "data").rglob("*.csv")):
        add(csv.read_text(encoding="utf-8-sig", errors="replace"), str(csv.relative_to(out_dir)))
    for folder in TEXT_SOURCES:
        for source in sorted((repo / folder).rglob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            for literal in LITERAL.findall(source.read_text(encoding="utf-8", errors="replace")):
                add(re.sub(r"\\.", "", literal), str(source.relative_to(repo)))
    return used


def subset_face(job):
    index, text, target = job
    from fontTools import subset
    from fontTools.ttLib import TTFont

    font = TTFont(SOURCE, fontNumber=index, lazy=True)
    have = set(font.getBestCmap())
    missing = sorted(ch for ch in text if ord(ch) not in have)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    font.save(target)
    return index, missing


def build_subsets(out_dir: Path, used: dict[str, str], faces=range(len(FACES))) -> list[str]:
    if not Path(SOURCE).exists():
        raise SystemExit(f"assets: {SOURCE} missing; install the Debian package fonts-noto-cjk")
    text = "".join(sorted(used))
    stamp_path = out_dir / "fonts" / "subset.stamp"
    stamp = hashlib.sha256((text + SOURCE + str(Path(SOURCE).stat().st_mtime_ns)).encode()).hexdigest()
    targets = {i: out_dir / OUT_PATTERN.format(FACES[i]) for i in faces}
    (out_dir / "fonts").mkdir(parents=True, exist_ok=True)
    fresh = stamp_path.exists() and stamp_path.read_text() == stamp and all(t.exists() for t in targets.values())
    if not fresh:
        jobs = [(i, text, str(targets[i])) for i in faces]
        with ProcessPoolExecutor(max_workers=len(jobs)) as pool:
            results = list(pool.map(subset_face, jobs))
        missing_by_char: dict[str, list[str]] = {}
        for index, missing in results:
            for ch in missing:
                missing_by_char.setdefault(ch, []).append(FACES[index])
        nowhere = [ch for ch, lacking in missing_by_char.items() if len(lacking) == len(list(faces))]
        if nowhere:
            lines = [f"  U+{ord(ch):04X} {ch!r} used in {used[ch]}" for ch in sorted(nowhere)]
            for t in targets.values():
                t.unlink(missing_ok=True)
            raise SystemExit("assets: no font face has a glyph for these characters:\n" + "\n".join(lines))
        for ch, lacking in sorted(missing_by_char.items()):
            print(f"assets: U+{ord(ch):04X} {ch!r} ({used[ch]}) is missing from the {', '.join(lacking)} "
                  f"face; those languages show it with another face", file=sys.stderr)
        stamp_path.write_text(stamp)
    return [OUT_PATTERN.format(FACES[i]) for i in faces]


def build(out_dir: Path, repo: Path) -> list[str]:
    written = copy_label_font(out_dir, repo)
    written += build_subsets(out_dir, needed_characters(out_dir, repo))
    return written


def self_test(repo: Path) -> None:
    """The set follows the content: a new character lands in the subset; one no face has stops."""
    import tempfile
    from fontTools.ttLib import TTFont

    with tempfile.TemporaryDirectory() as tmp:
        out = Path(tmp)
        table = out / "data" / "XX" / "WordData.csv"
        table.parent.mkdir(parents=True)
        table.write_text("Ж\n", encoding="utf-8")
        [path] = build_subsets(out, needed_characters(out, repo), faces=[0])
        cmap = TTFont(out / path).getBestCmap()
        assert ord("Ж") in cmap, "the new letter is in the subset"
        table.write_text("Ж,\U0001F3B5\n", encoding="utf-8")
        try:
            build_subsets(out, needed_characters(out, repo), faces=[0])
        except SystemExit as stop:
            message = str(stop)
            assert "U+1F3B5" in message and "data/XX/WordData.csv" in message, message
        else:
            raise AssertionError("a character no face has must stop the build")
    print("gen_fonts: self-test passed")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", type=Path, help="an asset root whose data/ is generated")
    parser.add_argument("--faces", default=",".join(FACES), help="faces to make, e.g. JP,TC")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    repo = Path(__file__).resolve().parent.parent
    if args.self_test:
        self_test(repo)
        return
    if not args.out:
        parser.error("--out is needed")
    faces = [FACES.index(f) for f in args.faces.split(",")]
    for path in build_subsets(args.out, needed_characters(args.out, repo), faces):
        print(path)


if __name__ == "__main__":
    main()
