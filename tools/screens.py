#!/usr/bin/python3
"""Screenshots of every screen and dialog in every language, one contact sheet per screen.

Runs the app headless with a script per scene path (stores seeded with the language and the clears
a screen needs), all languages in parallel, and composes each screen's seven shots side by side:

  /usr/bin/python3 tools/screens.py --lumo build-screens/app/lumo --assets build-screens/assets \
      --out docs/screens

writes docs/screens/<area>/sheets/<screen>.png (quiz, navigation, rewards). The quiz answer is read
from the asset root's QuestDataNormal.csv, so the same script solves the quest in every language.
"""
import argparse
import concurrent.futures
import csv
import os
import sqlite3
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import contact_sheets  # noqa: E402  (shared SVG cell, PNG re-encoding and size limit)
import layout_tables  # noqa: E402  (where the scenes place their parts)

LANGS = contact_sheets.LANGS
# The device language the host reports; HK, CN and DE are only reachable through the stored choice,
# which every run seeds, so --lang just keeps the font face right before the store is read.
DEVICE = {"TW": "zh_TW", "HK": "zh_HK", "CN": "zh_CN", "EN": "en", "JP": "ja", "KO": "ko", "DE": "de_DE"}
SHOT = "360x568"
MARKS = {"_", "、", "・", "＆", "：", "．", "－", "@S", "。", "…", "，", "？", "！", "／", "@", "～", "@T", "@M"}

# design units, origin bottom left; what the scenes place is read from their layout tables, what
# the layouts, the host's overlays and the info panel place is written here
P = layout_tables.point
HINT_BTN, PASS_BTN = P("BoardLayout::kHint"), P("BoardLayout::kPass")
YES_BTN, NO_BTN = (245, 468), (475, 468)
AD_CLOSE = (655, 1072)
PLAY_BTN, INVITE_BTN, SETTING_BTN = (360, 560), (360, 420), (655, 1070)
STAGE1, QUEST1 = P("StageListLayout::kFirstStage"), P("QuestGridLayout::kFirstQuest")
SHOP_BTN, ACHIEVEMENT_BTN = P("TopBar::kCoinBox"), P("StageListLayout::kAchievement")
FIRST_PACK, SHOP_CLOSE = P("ShopLayout::kFirstPack"), P("ShopLayout::kClose")
FREE_COINS_BTN, FREE_COINS_CLOSE = P("MoreGamesLayout::kFreeCoins"), P("FreeCoinLayout::kClose")

# area -> [(shot name, caption)], in sheet order
SETS = {
    "quiz": [
        ("board", "board as it opens"),
        ("wrong", "all slots filled wrong"),
        ("hint_question", "hint question"),
        ("hint", "after a confirmed hint"),
        ("pass_question", "pass question"),
        ("result", "result, first clear"),
        ("unlock", "unlock notice, 15th clear"),
        ("rate", "rate prompt, 3rd clear in stage 1"),
    ],
    "navigation": [
        ("start", "start, after the logo"),
        ("update", "update notice (--new-version)"),
        ("loading", "loading overlay"),
        ("stage", "stage list"),
        ("quest", "quest grid, stage 1"),
        ("quest_cleared", "quest grid, quests 1, 5 and 9 cleared"),
        ("stage_unlocked", "stage list, stage 2 open, achievement badge"),
        ("invite_offline", "invite while offline (--offline)"),
    ],
    "rewards": [
        ("shop", "shop, from the stage list"),
        ("purchase", "purchase message"),
        ("achievements", "achievements"),
        ("freecoins", "free coins"),
        ("settings", "settings, from the start screen"),
        ("more_games", "more-games panel, start screen"),
    ],
}


@dataclass
class Run:
    name: str
    start: str
    lines: list[str]
    # quests of stage 1 already cleared; keys are "Normal" + str(stage * 100) + str(quest)
    clears: list[int] = field(default_factory=list)
    flags: list[str] = field(default_factory=list)


def answer_letters(assets: Path, code: str) -> list[str]:
    """Stage 1 quest 1's letters in slot order: rows 2 and 3 of the quest table, marks and gaps skipped."""
    with open(assets / "data" / code / "QuestDataNormal.csv", encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    cells = [c.strip() for r in rows[1:3] for c in (r + [""] * 10)[:10]]
    return [c for c in cells if c and c not in MARKS]


def tap(at) -> str:
    return f"tap {at[0]} {at[1]}"


def runs_for(letters: list[str]) -> list[Run]:
    word = "".join(letters)
    # every slot filled, none right: the answer's own letters shifted by one
    wrong = letters[1:] + letters[:1]
    if wrong == letters:
        raise RuntimeError(f"answer {word!r}: no wrong order of its letters")
    solve_after_ad = ["wait 10", f"text {word}", "wait 40", tap(AD_CLOSE), "wait 40"]
    return [
        Run("quiz", "game", [
            "wait 20", f"shot board {SHOT}",
            f"text {''.join(wrong)}", "wait 10", f"shot wrong {SHOT}",
            *["key Backspace"] * len(letters), "wait 5",
            tap(HINT_BTN), "wait 70", f"shot hint_question {SHOT}",
            tap(YES_BTN), "wait 20", f"shot hint {SHOT}",
            tap(PASS_BTN), "wait 70", f"shot pass_question {SHOT}",
            tap(NO_BTN), "wait 20",
            # the hint put the first letter in place
            f"text {''.join(letters[1:])}", "wait 75", f"shot result {SHOT}",
        ]),
        # the 15th clear opens stage 2 (and brings a full-screen ad, closed first)
        Run("unlock", "game", solve_after_ad + [f"shot unlock {SHOT}"], clears=list(range(2, 16))),
        # the 3rd clear in stage 1 asks for a rating (also an ad turn)
        Run("rate", "game", solve_after_ad + [f"shot rate {SHOT}"], clears=[2, 3]),
        Run("tour", "start", [
            "wait 100", f"shot start {SHOT}",
            tap(PLAY_BTN), f"shot loading {SHOT}",
            "wait 60", f"shot stage {SHOT}",
            tap(STAGE1), "wait 60", f"shot quest {SHOT}",
        ]),
        Run("quest_cleared", "quest", ["wait 60", f"shot quest_cleared {SHOT}"], clears=[1, 5, 9]),
        Run("update", "start", ["wait 100", f"shot update {SHOT}"], flags=["--new-version"]),
        # 15 clears open stage 2; these 15 hold the five drin_s songs, a claimable achievement
        Run("unlocked", "stage", ["wait 90", f"shot stage_unlocked {SHOT}"],
            clears=[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 18, 21, 24]),
        Run("invite", "start", ["wait 100", tap(INVITE_BTN), "wait 10", f"shot invite_offline {SHOT}"],
            flags=["--offline"]),
        Run("start_rewards", "start", [
            "wait 120", f"shot more_games {SHOT}",
            tap(FREE_COINS_BTN), "wait 30", f"shot freecoins {SHOT}",
            tap(FREE_COINS_CLOSE), "wait 10",
            tap(SETTING_BTN), "wait 80", f"shot settings {SHOT}",
        ]),
        Run("stage_rewards", "stage", [
            "wait 60", tap(SHOP_BTN), "wait 20", f"shot shop {SHOT}",
            tap(FIRST_PACK), "wait 40", f"shot purchase {SHOT}",
            "key Enter", "wait 5", tap(SHOP_CLOSE), "wait 10",
            tap(ACHIEVEMENT_BTN), "wait 30", f"shot achievements {SHOT}",
        ]),
    ]


def seed_store(data_dir: Path, code: str, clears: list[int]) -> None:
    data_dir.mkdir(parents=True, exist_ok=True)
    db = sqlite3.connect(data_dir / "progress.db")
    try:
        db.execute("PRAGMA journal_mode=WAL")
        db.execute("CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID")
        db.execute("INSERT OR REPLACE INTO kv VALUES('Language', ?)", (code,))
        db.executemany("INSERT OR REPLACE INTO kv VALUES(?, 1)", [(f"Normal{1 * 100}{q}",) for q in clears])
        db.commit()
    finally:
        db.close()


def execute(lumo: str, assets: Path, code: str, run: Run, work: Path, shots: Path, seed: int) -> str:
    data_dir = work / "data" / f"{code}_{run.name}"
    seed_store(data_dir, code, run.clears)
    script = work / "scripts" / f"{code}_{run.name}.script"
    script.parent.mkdir(parents=True, exist_ok=True)
    script.write_text("\n".join(run.lines) + "\n", encoding="utf-8")
    out = shots / code
    out.mkdir(parents=True, exist_ok=True)
    cmd = [lumo, "--assets", str(assets), "--data-dir", str(data_dir), "--headless", "--seed", str(seed),
           "--script", str(script), "--shots", str(out), "--lang", DEVICE[code], "--start-at", run.start,
           "--stage", "1", "--quest", "1", *run.flags]
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    done = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=300)
    log = done.stdout + done.stderr
    if done.returncode != 0:
        raise RuntimeError(f"{code} {run.name}: lumo exited {done.returncode}\n{log}")
    return log


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--lumo", required=True, help="the lumo executable")
    ap.add_argument("--assets", required=True, type=Path, help="asset root (tools/build_assets.py --out)")
    ap.add_argument("--out", required=True, type=Path, help="docs/screens: sheets go to <out>/<area>/sheets/")
    ap.add_argument("--keep-shots", type=Path, help="keep the single shots in this folder (<code>/<shot>.png)")
    ap.add_argument("--only", help="comma-separated areas (quiz, navigation, rewards)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--full-size", action="store_true", help="shots at 720 x 1136 (sheets unchanged)")
    args = ap.parse_args()
    global SHOT
    if args.full_size:
        SHOT = "720x1136"

    areas = {a: s for a, s in SETS.items() if not args.only or a in args.only.split(",")}
    wanted = {name for shots in areas.values() for name, _ in shots}
    contact_sheets.CELL = (360, 568)  # the shots at their own size
    with tempfile.TemporaryDirectory(prefix="lumo-screens-") as t:
        work = Path(t)
        shots = args.keep_shots or work / "shots"
        jobs = {}
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for code in LANGS:
                for run in runs_for(answer_letters(args.assets, code)):
                    if not any(f"shot {n} " in line for line in run.lines for n in wanted):
                        continue
                    jobs[(code, run.name)] = pool.submit(execute, args.lumo, args.assets, code, run, work,
                                                         shots, args.seed)
        bad = 0
        for (code, name), job in jobs.items():
            for line in contact_sheets.problems(job.result()):
                print(f"{code} {name}: {line}")
                bad += 1
        for area, screens in areas.items():
            folder = args.out / area / "sheets"
            folder.mkdir(parents=True, exist_ok=True)
            for name, caption in screens:
                cells = [(shots / code / f"{name}.png", code) for code in LANGS]
                missing = [str(p) for p, _ in cells if not p.is_file()]
                if missing:
                    raise RuntimeError(f"{area}/{name}: no shot {', '.join(missing)}")
                svg, _, _ = contact_sheets.sheet_svg(f"{area} / {name} — {caption}", cells)
                out = folder / f"{name}.png"
                how = contact_sheets.render(svg, out, work)
                print(f"{out}: {out.stat().st_size // 1024} KiB ({how})")
    if bad:
        print(f"{bad} suspicious log line(s) above", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
