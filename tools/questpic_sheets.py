#!/usr/bin/python3
"""Contact sheets of every quest picture, for review: one sheet per two stages, each picture at the
quest grid's scale (0.4) with its English answer and its `shows` line.

  /usr/bin/python3 tools/questpic_sheets.py --assets build/release/assets --out docs/screens/questpics

Reads the master (content/stage*.json) for answers and shows lines and the asset root for the
pictures; sheets are SVGs of <image> elements rendered by rsvg-convert and kept under 1 MB each
(re-encoded with tools/contact_sheets.py's helpers).
"""
import argparse
import sys
import tempfile
from pathlib import Path
from xml.sax.saxutils import escape

sys.path.insert(0, str(Path(__file__).resolve().parent))
import content_model as cm  # noqa: E402
from contact_sheets import data_uri, render  # noqa: E402

SCALE = 0.4
PIC = (round(480 * SCALE), round(420 * SCALE))
COLS = 6
PAD = 12
TEXT_H = 74
CELL = (PIC[0] + 40, PIC[1] + TEXT_H)
BG = "#1d1830"
FONT = "Noto Sans CJK JP"
STAGES_PER_SHEET = 2


def wrap(text, width):
    """Words into lines of at most `width` characters (the shows lines are plain English)."""
    lines, line = [], ""
    for word in text.split():
        if line and len(line) + 1 + len(word) > width:
            lines.append(line)
            line = word
        else:
            line = f"{line} {word}" if line else word
    if line:
        lines.append(line)
    return lines


def cell(x, y, m, quest, png):
    out = [f'<image x="{x + (CELL[0] - PIC[0]) / 2}" y="{y}" width="{PIC[0]}" height="{PIC[1]}" '
           f'href="{data_uri(png)}"/>',
           f'<text x="{x + CELL[0] / 2}" y="{y + PIC[1] + 17}" text-anchor="middle" font-family="{FONT}" '
           f'font-weight="bold" font-size="15" fill="#ffffff">{m}. {escape(quest["answer"]["EN"])}</text>']
    lines = wrap(quest["shows"], 40)
    if len(lines) > 4:
        lines = lines[:3] + [" ".join(lines[3:])[:37] + "…"]
    for k, line in enumerate(lines):
        out.append(f'<text x="{x + CELL[0] / 2}" y="{y + PIC[1] + 33 + k * 12.5}" text-anchor="middle" '
                   f'font-family="{FONT}" font-size="10.5" fill="#cfc6ee">{escape(line)}</text>')
    return "".join(out)


def sheet(assets, docs):
    """docs: stage documents of one sheet -> SVG text."""
    rows = sum((len(d["quests"]) + COLS - 1) // COLS for d in docs)
    w = PAD + COLS * (CELL[0] + PAD)
    h = PAD + len(docs) * 40 + rows * (CELL[1] + PAD)
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
           f'<rect width="{w}" height="{h}" fill="{BG}"/>']
    y = PAD
    for doc in docs:
        out.append(f'<text x="{PAD}" y="{y + 26}" font-family="{FONT}" font-weight="bold" font-size="22" '
                   f'fill="#ffffff">Stage {doc["stage"]}</text>')
        y += 40
        for i, quest in enumerate(doc["quests"]):
            m = (doc["stage"] - 1) * cm.QUESTS_PER_STAGE + i + 1
            x = PAD + (i % COLS) * (CELL[0] + PAD)
            out.append(cell(x, y + (i // COLS) * (CELL[1] + PAD), m, quest,
                            assets / "images" / "QuestPic" / f"{quest['pic']}.png"))
        y += ((len(doc["quests"]) + COLS - 1) // COLS) * (CELL[1] + PAD)
    out.append("</svg>")
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--assets", required=True, type=Path, help="asset root (tools/build_assets.py --out)")
    ap.add_argument("--out", required=True, type=Path, help="folder for the sheets")
    args = ap.parse_args()
    stages = cm.load_stages(Path(__file__).resolve().parent.parent)
    args.out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for k in range(0, len(stages), STAGES_PER_SHEET):
            docs = stages[k:k + STAGES_PER_SHEET]
            name = f"stages{docs[0]['stage']}-{docs[-1]['stage']}.png"
            how = render(sheet(args.assets, docs), args.out / name, Path(tmp))
            print(f"{args.out / name}: {(args.out / name).stat().st_size} bytes ({how})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
