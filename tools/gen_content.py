#!/usr/bin/python3
"""Writes the quiz tables data/<CODE>/*.csv of all seven languages from the master in content/.

Checks the pack while it writes (row counts, answer cells, marks, tags) and stops with the quest and
language at fault, so a broken master never reaches the game.
"""
import re
import sys
import unicodedata
from collections import Counter
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import content_model as cm  # noqa: E402

PIC_ID = re.compile(r"^[a-z0-9_]+$")
# Marks that only some languages write: the ideographic full stop and enumeration comma in Chinese and
# Japanese, the katakana middle dot in Japanese.
MARK_LANGS = {"。": {"TW", "HK", "CN", "JP"}, "、": {"TW", "HK", "CN", "JP"}, "・": {"JP"}}

# The result dialog draws each description line as one unwrapped 35 px label over a panel about 640 px
# wide, so a line must stay within 620 px. Estimated in em of Noto Sans CJK: wide glyphs 1 em, the
# narrow ones from this table (measured, rounded up), anything else 0.6 em, ambiguous ones 1 em.
LINE_PX, LINE_SIZE_PX, LINE_MARGIN = 620, 35, 1.03
NARROW_EM = {c: w for w, chars in (
    (0.25, " "), (0.3, "ijlI',.:;|’"), (0.35, "ft!()-[]{}"), (0.4, "r/\\"), (0.5, 'csxzJ"*?'),
    (0.55, "0123456789ekvyFLY#$+<=>^~–"), (0.6, "aghnouAESTVXZ_`Ääöü"), (0.65, "bdpqCPR"), (0.7, "BDGK&ß"),
    (0.75, "HNOQUÖÜ"), (0.8, "wM"), (0.85, "—"), (0.9, "W"), (0.95, "m%@")) for c in chars}


def line_em(text):
    em = 0.0
    for c in text:
        w = NARROW_EM.get(c)
        if w is None:
            w = 1.0 if unicodedata.east_asian_width(c) in "WFA" else 0.6
        em += w
    return em * LINE_MARGIN


def line_fits(text):
    return line_em(text) <= LINE_PX / LINE_SIZE_PX


def csv_cell(text):
    text = str(text)
    if "\n" in text or "\r" in text:
        raise cm.ContentError(f"line break inside a cell: {text!r}")
    if "," in text or '"' in text:
        return '"' + text.replace('"', '""') + '"'
    return text


def csv_text(rows):
    return "".join(",".join(csv_cell(c) for c in row) + "\n" for row in rows)


def fillers(answers):
    """Filler tiles: every letter of the language's answers, as often as the answers use it.

    The game draws fillers uniformly from the cells of the row, so a letter comes up as a decoy as often
    as it comes up in answers: a rare letter (Q, J) is rarely on a board, and no answer letter is
    missing from the decoys, so the answer's letters never stand out from them.
    """
    counts = Counter(c for rows in answers for row in rows for c in row if c and c not in cm.MARKS)
    return [c for c, n in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0])) for _ in range(n)]


def rival_text(text):
    """A rival as the checker reads it: one code point a letter, spaces and one-character marks skipped."""
    return "".join(" " if c in ("_", "@S", "@T", "@M") else c for c in cm.split_cells(text) if c is not None)


def rival_rows(quests):
    """data/PicRivalsData.csv: quest, picture, language, then that language's rivals, for each quest and
    language that lists any."""
    rows = []
    for m, _, q in quests:
        for lang in cm.LANGS:
            rivals = q.get("rivals", {}).get(lang, [])
            if rivals:
                rows.append([str(m), q["pic"], lang] + [rival_text(r) for r in rivals])
    return rows


def check_rivals(where, q, problems):
    rivals = q.get("rivals", {})
    if not isinstance(rivals, dict):
        problems.append(f"{where}: rivals must map language codes to lists of answers")
        return
    for lang, words in rivals.items():
        if lang not in cm.LANGS or not isinstance(words, list):
            problems.append(f"{where}: rivals of {lang!r}: expected a language code and a list")
            continue
        own = [c for c in cm.split_cells(q["answer"][lang]) if c and c not in cm.MARKS]
        for w in words:
            letters = [c for c in cm.split_cells(w) if c and c not in cm.MARKS] if isinstance(w, str) else []
            if not letters or any(ch in w for ch in ',"|\n\r'):
                problems.append(f"{where} {lang}: rival {w!r} needs letters and no comma, quote or |")
            elif letters == own:
                problems.append(f"{where} {lang}: rival {w!r} is the answer itself")


def check_link(where, q, problems):
    """The ask-friends link is posted for anyone to see: it must not give the answer away."""
    link = str(q.get("link", ""))
    words = [w for w in re.split(r"[^A-Z0-9]+", q["answer"]["EN"].upper()) if len(w) >= 3]
    path = link.upper().rsplit("/", 1)[-1]
    if not link.startswith("https://"):
        problems.append(f"{where}: link {link!r} must be an https:// link to the picture")
    elif q["pic"].upper() in link.upper() or any(w in path for w in words):
        problems.append(f"{where}: link {link!r} gives the answer away (holds the picture id or a word of it)")


def check_met(quests, problems):
    """A song's English description names only groups and members the player has met: a quest of the
    group, or the member's own quest, comes earlier in play order."""
    groups = {q["answer"]["EN"]: q["picture"]["group"] for _, _, q in quests if q["category"] == "group"}
    members = {q["answer"]["EN"] for _, _, q in quests if q["category"] == "artist"}
    met_groups, met_members = set(), set()
    for m, _, q in quests:
        if q["category"] == "song":
            d = q["des"]["EN"]
            for word in set(re.findall(r"[A-Z][A-Z0-9]+", " ".join([d["line"]] + d["facts"]))):
                if word in groups and groups[word] not in met_groups:
                    problems.append(f"quest {m} ({q['pic']}): its description names {word} before any quest of it")
                elif word in members and word not in met_members:
                    problems.append(f"quest {m} ({q['pic']}): its description names {word} before {word}'s quest")
        if q["category"] in ("artist", "group"):
            met_groups.add(q["picture"]["group"])
        if q["category"] == "artist":
            met_members.add(q["answer"]["EN"])


def check_pack(quests, rows_by_lang):
    problems = []
    pics = Counter(q["pic"] for _, _, q in quests)
    problems += [f"picture id {p!r} used {n} times" for p, n in pics.items() if n > 1]
    tags = Counter(t for _, _, q in quests for t in q["tags"])
    for tag, least in cm.TAG_MINIMUMS.items():
        if tags[tag] < least:
            problems.append(f"tag {tag!r} on {tags[tag]} quests, needs at least {least}")
    used = {c for rows in rows_by_lang.values() for pair in rows for row in pair for c in row}
    missing = [m for m in cm.MARKS if m not in used]
    if missing:
        problems.append(f"marks never used: {' '.join(missing)}")
    for m, stage, q in quests:
        where = f"quest {m} ({q['pic']})"
        if not PIC_ID.match(q["pic"]):
            problems.append(f"{where}: picture id must be lower-case letters, digits and _")
        if q["category"] not in cm.CATEGORIES:
            problems.append(f"{where}: category {q['category']!r}")
        if not isinstance(q.get("shows"), str) or not q["shows"].strip():
            problems.append(f"{where}: needs a shows line (what the picture shows and why it leads to the answer)")
        if not isinstance(q.get("picture"), dict) or not q["picture"].get("icons"):
            problems.append(f"{where}: needs a picture (kind and icons) to draw")
        for lang in cm.LANGS:
            for mark, langs in MARK_LANGS.items():
                if lang not in langs and mark in q["answer"][lang]:
                    problems.append(f"{where} {lang}: the mark {mark} is not written in {lang}: "
                                    f"{q['answer'][lang]!r}")
        check_rivals(where, q, problems)
        check_link(where, q, problems)
        levels = [t for t in q["tags"] if t.startswith("level")]
        if levels != [f"level{stage}"]:
            problems.append(f"{where}: level tags {levels}, expected ['level{stage}']")
        if any(not t for t in q["tags"]):
            problems.append(f"{where}: empty tag ends the tag list early")
        for lang in cm.LANGS:
            d = q["des"][lang]
            if not d["line"] or not (1 <= len(d["facts"]) <= cm.MAX_DESC_ENTRIES):
                problems.append(f"{where} {lang}: description needs a line and 1..12 entries")
            if any(f in ("", "0") for f in d["facts"]):
                problems.append(f"{where} {lang}: an entry that is empty or \"0\" ends the list early")
            for n, text in ((1, d["line"]), (2, ",".join(d["facts"]))):
                if not line_fits(text):
                    problems.append(f"{where} {lang}: description line {n} too wide for the result dialog "
                                    f"(about {line_em(text) * LINE_SIZE_PX:.0f} px of {LINE_PX}): {text!r}")
    check_met(quests, problems)
    if problems:
        raise cm.ContentError("content check failed:\n  " + "\n  ".join(problems))


def answer_rows_by_lang(quests):
    rows_by_lang = {}
    for lang in cm.LANGS:
        rows = []
        for m, _, q in quests:
            try:
                pair = cm.answer_rows(q["answer"][lang])
            except cm.ContentError as err:
                raise cm.ContentError(f"quest {m} ({q['pic']}) {lang}: {err}") from None
            if not 1 <= cm.letter_count(pair) <= 2 * cm.LINE_CELLS:
                raise cm.ContentError(f"quest {m} ({q['pic']}) {lang}: needs 1..20 letter cells")
            rows.append(pair)
        rows_by_lang[lang] = rows
    return rows_by_lang


def build(out_dir: Path, repo: Path) -> list:
    stages = cm.load_stages(repo)
    quests = list(cm.all_quests(stages))
    rows_by_lang = answer_rows_by_lang(quests)
    check_pack(quests, rows_by_lang)

    # What each picture shows, one language-neutral table beside the language folders (the checker's).
    shows = out_dir / "data" / "PicShowsData.csv"
    shows.parent.mkdir(parents=True, exist_ok=True)
    text = csv_text([[str(m), q["pic"], q["shows"]] for m, _, q in quests])
    if not shows.exists() or shows.read_text(encoding="utf-8") != text:
        shows.write_text(text, encoding="utf-8", newline="\n")
    # What else each picture could be read as, per language (the checker's too; the game reads neither).
    rivals = out_dir / "data" / "PicRivalsData.csv"
    text = csv_text(rival_rows(quests))
    if not rivals.exists() or rivals.read_text(encoding="utf-8") != text:
        rivals.write_text(text, encoding="utf-8", newline="\n")
    written = ["data/PicShowsData.csv", "data/PicRivalsData.csv"]
    for lang in cm.LANGS:
        files = {
            "StageDataNormal.csv": [[doc.get("label", f"Stage {doc['stage']}")] + [q["pic"] for q in doc["quests"]]
                                    for doc in stages],
            "QuestDataNormal.csv": [r for (m, _, q), pair in zip(quests, rows_by_lang[lang])
                                    for r in ([str(m)] + q["tags"], pair[0], pair[1])],
            "QuestDesDataNormal.csv": [r for m, _, q in quests
                                       for r in ([str(m), q["des"][lang]["line"]], q["des"][lang]["facts"])],
            "WordData.csv": [fillers(rows_by_lang[lang])],
            "GuessWhatData.csv": [[str(m), q["category"]] for m, _, q in quests],
            "PicRULData.csv": [[str(m), q["link"]] for m, _, q in quests],
        }
        folder = out_dir / "data" / lang
        folder.mkdir(parents=True, exist_ok=True)
        for name, rows in files.items():
            path = folder / name
            text = csv_text(rows)
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                path.write_text(text, encoding="utf-8", newline="\n")
            written.append(f"data/{lang}/{name}")
    return written


def self_test(repo):
    """The shipped master passes; each damage below, done to a copy of it, is refused and named."""
    import copy
    quests = list(cm.all_quests(cm.load_stages(repo)))
    check_pack(quests, answer_rows_by_lang(quests))
    first_song = next(i for i, (_, _, q) in enumerate(quests) if q["category"] == "song")
    group = next(q for _, _, q in quests if q["category"] == "group" and q["picture"]["group"] != "pell")

    def link_with_id(q):
        q["link"] = f"https://lumo.example/pic/{q['pic']}.png"

    def rival_is_answer(q):
        q["rivals"] = {"EN": [q["answer"]["EN"]]}

    def english_full_stop(q):
        q["answer"]["EN"] += "。"

    def names_a_later_group(q):
        q["des"]["EN"]["facts"] = [group["answer"]["EN"]] + q["des"]["EN"]["facts"][1:]

    cases = [(link_with_id, "gives the answer away"), (rival_is_answer, "is the answer itself"),
             (english_full_stop, "the mark 。 is not written in EN"),
             (names_a_later_group, f"names {group['answer']['EN']} before any quest of it")]
    for damage, said in cases:
        damaged = copy.deepcopy(quests)
        damage(damaged[first_song][2])
        try:
            check_pack(damaged, answer_rows_by_lang(damaged))
        except cm.ContentError as err:
            if said not in str(err):
                sys.exit(f"self-test: {damage.__name__}: expected {said!r} in: {err}")
        else:
            sys.exit(f"self-test: {damage.__name__}: not refused")
    print("gen_content: self-test passed")


if __name__ == "__main__":
    import argparse
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", type=Path)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    repo = Path(__file__).resolve().parent.parent
    if args.self_test:
        self_test(repo)
        sys.exit(0)
    if args.out is None:
        parser.error("--out is required")
    try:
        paths = build(args.out, repo)
    except cm.ContentError as err:
        sys.exit(str(err))
    print(f"{len(paths)} files")
