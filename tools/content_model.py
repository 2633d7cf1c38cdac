"""Reads the quiz master (content/stage<N>.json) and lays answers out in answer cells.

Shared by gen_content.py (the CSV files) and gen_questpics.py (the quest pictures).
"""
import json
import re
from pathlib import Path

LANGS = ["TW", "HK", "CN", "EN", "JP", "KO", "DE"]
QUESTS_PER_STAGE = 30
LINE_CELLS = 10
MAX_DESC_ENTRIES = 12
CATEGORIES = ("artist", "group", "song")
# Mark k is drawn as images/GameScene/SpecialMark/<k>.png; order is fixed by the game.
MARKS = ["_", "、", "・", "＆", "：", "．", "－", "@S", "。", "…", "，", "？", "！", "／", "@", "～", "@T", "@M"]
# How the master writes the marks that are not plain characters.
MASTER_GLYPHS = {" ": "_", "★": "@S", "♥": "@T", "♪": "@M"}
ACHIEVEMENT_TAGS = ["songs", "groups", "veska_s", "quor_s", "drin_s", "veska_m", "pell_m", "quor_m", "zuno_m"] + [
    f"level{n}" for n in range(1, 9)]
# Fewest quests per tag so that every achievement's first tier can be earned.
TAG_MINIMUMS = {"songs": 50, "groups": 5, "veska_s": 5, "quor_s": 5, "drin_s": 5, "veska_m": 9, "pell_m": 4,
                "quor_m": 5, "zuno_m": 7}
# Cells after which a long answer may wrap (the mark stays at the end of the first line).
BREAK_AFTER = {"・", "－", "、", "，", "：", "／", "～", "＆"}


class ContentError(ValueError):
    pass


def load_stages(repo: Path):
    """The stage documents in stage order: [{"stage": n, "label": ..., "quests": [...]}, ...]."""
    files = sorted((repo / "content").glob("stage*.json"), key=lambda p: int(re.sub(r"\D", "", p.stem) or 0))
    stages = [json.loads(p.read_text(encoding="utf-8")) for p in files]
    for n, doc in enumerate(stages, 1):
        if doc.get("stage") != n:
            raise ContentError(f"content/stage{n}.json: stage number {doc.get('stage')}, expected {n}")
        if len(doc["quests"]) != QUESTS_PER_STAGE:
            raise ContentError(f"content/stage{n}.json: {len(doc['quests'])} quests, expected {QUESTS_PER_STAGE}")
    return stages


def all_quests(stages):
    """(global quest number m, stage number, quest dict) for every quest."""
    for doc in stages:
        for q, quest in enumerate(doc["quests"], 1):
            yield (doc["stage"] - 1) * QUESTS_PER_STAGE + q, doc["stage"], quest


def split_cells(text):
    """Master answer text -> list of cells; "|" forces the line break (returned as None)."""
    cells = []
    for ch in text:  # "@" in the master is always the at sign, so "@S" stays two cells apart
        cells.append(None if ch == "|" else MASTER_GLYPHS.get(ch, ch))
    return cells


def _fits(line):
    return len(line) <= LINE_CELLS


def wrap(cells):
    """Cells -> (line1, line2), breaking at a space or after a joining mark so both lines fit."""
    if None in cells:
        cut = cells.index(None)
        first, second = cells[:cut], cells[cut + 1:]
        if not (_fits(first) and _fits(second)):
            raise ContentError(f"forced break leaves a line longer than {LINE_CELLS} cells")
        return first, second
    if _fits(cells):
        return cells, []
    best = None
    for i, c in enumerate(cells):
        if c == "_":
            first, second = cells[:i], cells[i + 1:]
        elif c in BREAK_AFTER:
            first, second = cells[:i + 1], cells[i + 1:]
        else:
            continue
        if first and second and _fits(first) and _fits(second):
            score = max(len(first), len(second))
            if best is None or score < best[0]:
                best = (score, first, second)
    if best is None:
        raise ContentError(f"no word break fits {''.join(cells)!r} into two lines of {LINE_CELLS}")
    return best[1], best[2]


def centre(line):
    """Ten columns with the cells in the middle; an odd count is shifted half a cell by the game."""
    start = (LINE_CELLS - len(line)) // 2
    row = [""] * LINE_CELLS
    row[start:start + len(line)] = line
    return row


def answer_rows(text):
    """Master answer text -> two rows of ten cells."""
    line1, line2 = wrap(split_cells(text))
    return centre(line1), centre(line2)


def letter_count(rows):
    return sum(1 for row in rows for c in row if c and c not in MARKS)
