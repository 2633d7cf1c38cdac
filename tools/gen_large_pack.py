#!/usr/bin/env python3
"""Writes a large content pack: a generated content folder (data/<CODE>/*.csv, as the game loads it)
multiplied to STAGES stages, with the stage list's picture of every stage the source lacks.

Stage s of the pack repeats stage ((s - 1) mod n) + 1 of the source's n stages, with every quest
number renumbered, so each table keeps its layout (one stage row, three quest rows, two description
rows, one category row and one picture-link row per quest), every row keeps its tags, answers,
texts and pictures. The stage list shows images/StageScene/StageBtn<s>.png for stage s: those the
source has not are drawn as the asset build draws its own (tools/gen_images.py) into
OUT/images/StageScene/. Laid over the source (OUT first among the game's asset folders), the pack
passes `./lumo content check OUT` against the same asset root.

    tools/gen_large_pack.py SOURCE OUT --stages 1000 [--lang EN ...]

SOURCE is an asset root (or a folder) holding data/<CODE>/; OUT receives data/<CODE>/ for every
language found (or each --lang). Run with /usr/bin/python3 (the pictures' texts are fitted with
Debian's Pango bindings).
"""
import argparse
import sys
from pathlib import Path

# Rows per stage of each table, and whether column 0 of a quest's first row holds its number.
TABLES = {
    "StageDataNormal.csv": (1, None),
    "QuestDataNormal.csv": (90, 3),
    "QuestDesDataNormal.csv": (60, 2),
    "GuessWhatData.csv": (30, 1),
    "PicRULData.csv": (30, 1),
}
QUESTS_PER_STAGE = 30


def read_rows(path):
    """The file's lines as the game's reader sees them: byte-order mark dropped, blank lines skipped."""
    data = path.read_bytes()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    return [line for line in data.split(b"\n") if line]


def renumber(line, number):
    """`line` with its first cell (never quoted: a number or a label) replaced by `number`."""
    comma = line.find(b",")
    rest = line[comma:] if comma >= 0 else b""
    return str(number).encode("ascii") + rest


def multiply(folder, out, stages, tables=TABLES):
    stage_rows = read_rows(folder / "StageDataNormal.csv")
    source_stages = len(stage_rows)
    if source_stages == 0:
        raise SystemExit(f"{folder}/StageDataNormal.csv: no stages to multiply")
    out.mkdir(parents=True, exist_ok=True)
    for name, (per_stage, per_quest) in tables.items():
        rows = read_rows(folder / name)
        if len(rows) != per_stage * source_stages:
            raise SystemExit(f"{folder}/{name}: {len(rows)} rows, expected {per_stage * source_stages} "
                             f"for {source_stages} stages")
        lines = []
        for s in range(stages):
            base = (s % source_stages) * per_stage
            for k in range(per_stage):
                line = rows[base + k]
                if per_quest is None:
                    line = renumber(line, f"Stage {s + 1}")
                elif k % per_quest == 0:
                    line = renumber(line, s * QUESTS_PER_STAGE + k // per_quest + 1)
                lines.append(line)
        (out / name).write_bytes(b"\n".join(lines) + b"\n")
    words = folder / "WordData.csv"
    if words.exists():
        (out / "WordData.csv").write_bytes(words.read_bytes())


def stage_pictures(source, out, stages):
    """Draws StageBtn<s>.png into OUT for each stage s whose picture SOURCE lacks; returns how many."""
    missing = [s for s in range(1, stages + 1)
               if not (source / "images" / "StageScene" / f"StageBtn{s}.png").is_file()]
    if not missing:
        return 0
    sys.path.insert(0, str(Path(__file__).resolve().parent))
    from gen_images import stage_button
    from svgkit import render_all
    render_all(out, {f"images/StageScene/StageBtn{s}.png": stage_button(s) for s in missing})
    return len(missing)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("source", type=Path, help="an asset root or folder holding data/<CODE>/")
    parser.add_argument("out", type=Path, help="where data/<CODE>/ of the pack is written")
    parser.add_argument("--stages", type=int, required=True)
    parser.add_argument("--lang", action="append", help="language codes to write (default: every one found)")
    args = parser.parse_args()
    if args.stages < 1:
        parser.error("--stages must be at least 1")
    data = args.source / "data"
    found = sorted(p.name for p in data.iterdir() if p.is_dir()) if data.is_dir() else []
    codes = args.lang or found
    if not codes:
        sys.exit(f"{data}: no language folders")
    for code in codes:
        multiply(data / code, args.out / "data" / code, args.stages)
    # What each picture shows, one row per quest beside the language folders.
    shows = data / "PicShowsData.csv"
    if shows.exists():
        rows = read_rows(shows)
        (args.out / "data").mkdir(parents=True, exist_ok=True)
        lines = [renumber(rows[m % len(rows)], m + 1) for m in range(args.stages * QUESTS_PER_STAGE)]
        (args.out / "data" / "PicShowsData.csv").write_bytes(b"\n".join(lines) + b"\n")
    pictures = stage_pictures(args.source, args.out, args.stages)
    print(f"{args.out}: {args.stages} stages in {', '.join(codes)}, {pictures} stage pictures drawn")


if __name__ == "__main__":
    main()
