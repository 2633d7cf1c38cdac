#!/usr/bin/python3
"""Writes content/stage1.json .. stage8.json from the universe tables (universe.py).

The stage files are the master the build reads; this script is how they were authored. Run it again
after changing the tables (the output is deterministic), or edit the stage files by hand.

Each stage introduces one group: its members' quests come before the group's own quest, whose
picture gathers the members' emblems. Songs grow harder by stage: one drawn thing (stages 1 and 2),
a colour or a place with it (3 to 6), then two pictures read as one word (7 and 8).
"""
import hashlib
import json
import random
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import fit
import rivals as rv
from universe import (CITIES, COLOURS, DE_ENDING, GENRES, GROUP_GENRES, GROUP_STAGE, GROUPS, HK_WORDS, LANGS,
                      MARKED, MARKED_PICTURES, MEMBER_DROPS, MEMBERS, MIREL_MEMBERS, SHEEN, NOUNS, PAIR_SCENES, PAIRS, RELEASES, ROLES, SCENES, STAGE1_NOUNS, STAGE2_NOUNS,
                      TRACK_KIND, TRAITS, WINS)

sys.path.insert(0, str(HERE.parent.parent / "tools"))
import content_model as cm  # noqa: E402
from gen_content import line_fits  # noqa: E402  (the build's own estimate)

STAGES = 8
METAL = {"golden": "gold", "silver": "silver"}
SONGS_OF = {"veska": "veska_s", "quor": "quor_s", "drin": "drin_s"}
MEMBERS_OF = {"veska": "veska_m", "pell": "pell_m", "quor": "quor_m", "zuno": "zuno_m"}
# index of a language in the (TW, CN, EN, JP, KO, DE) vocabulary tuples
VOC = {"TW": 0, "HK": 0, "CN": 1, "EN": 2, "JP": 3, "KO": 4, "DE": 5}
# songs per stage that pair two pictures into one word
PAIR_SONGS = {7: 10, 8: 11}
# colours that would not show on an icon that already has them, or on a grey one
PLAIN = {("golden", "trophy"), ("golden", "honey"), ("golden", "bell"), ("green", "cactus"), ("green", "clover"),
         ("red", "apple"), ("red", "heart"), ("red", "lipstick"), ("pink", "ribbon"), ("red", "ribbon"),
         ("purple", "grape"), ("green", "grape"), ("golden", "banana"), ("pink", "lipstick"), ("red", "car"),
         ("red", "lantern"), ("red", "drum"), ("golden", "trumpet"), ("blue", "whale"), ("blue", "dolphin"),
         ("golden", "candle"), ("red", "magnet"), ("red", "flame"), ("golden", "flame"),
         ("green", "hat")}  # a green hat reads as a cuckold's in Chinese
GREY = {"camera", "robot", "hat", "mirror", "microphone", "radio", "letter", "plane", "skateboard"}


def names(n):
    """(EN, KO, JP, TW, CN[, DE[, HK]]) -> per-language name (DE as EN and HK as TW unless given)."""
    de = n[5] if len(n) > 5 else n[0]
    hk = n[6] if len(n) > 6 else n[3]
    return {"TW": n[3], "HK": hk, "CN": n[4], "EN": n[0], "JP": n[2], "KO": n[1], "DE": de}


def shown(name):
    """A name as the description lines print it (the answer's forced line break gone)."""
    return name.replace("－|", "").replace("|", "")


def cap(text):
    return text[0].upper() + text[1:]


def hk_des(lang, des):
    """Hong Kong's own words in a description written from the Taiwan one."""
    if lang != "HK":
        return des
    def hk(text):
        for tw, hk_word in HK_WORDS:
            text = text.replace(tw, hk_word)
        return text
    return {"line": hk(des["line"]), "facts": [hk(f) for f in des["facts"]]}


def has_batchim(text):
    ch = text[-1]
    return 0xAC00 <= ord(ch) <= 0xD7A3 and (ord(ch) - 0xAC00) % 28 != 0


def ko_subject(name):
    return name + ("이" if has_batchim(name) else "가")


def ordinal_en(n):
    return f"{n}{ {1: 'st', 2: 'nd', 3: 'rd'}.get(n if n < 20 else n % 10, 'th') }"


def fits(lang, text):
    """One line of the result dialog: within the panel as drawn, and within the build's estimate."""
    return fit.width_px(lang, text) <= fit.MAX_PX and line_fits(text)


def fit_facts(lang, facts, least=2):
    """The facts in order of importance, skipping any that would push the joined line off the panel."""
    out = []
    for f in facts:
        if f and fits(lang, ",".join(out + [f])):
            out.append(f)
    if len(out) < least:
        raise SystemExit(f"{lang}: facts {facts} do not fit the result dialog")
    return out


def checked_line(lang, text):
    if not fits(lang, text):
        raise SystemExit(f"{lang}: line too wide ({fit.width_px(lang, text)} px): {text}")
    return text


def member_count(key):
    return len(MIREL_MEMBERS) if key == "mirel" else sum(1 for m in MEMBERS if m[0] == key)


def members_of(key):
    if key == "mirel":
        return [m for m in MEMBERS if m[0] == "zuno" and m[1][0] in MIREL_MEMBERS]
    return [m for m in MEMBERS if m[0] == key]


# ---- groups ----

def group_quest(key):
    g = GROUPS[key]
    nm = names(g["n"])
    fandom = names(g["fandom"])
    des = {}
    for lang in LANGS:
        src = "TW" if lang == "HK" else lang
        debut = {"TW": f"{g['debut']}年出道", "HK": f"{g['debut']}年出道", "CN": f"{g['debut']}年出道",
                 "EN": f"Debut {g['debut']}", "JP": f"{g['debut']}年デビュー", "KO": f"{g['debut']}년 데뷔",
                 "DE": f"Debüt {g['debut']}"}[lang]
        fan = {"TW": "粉絲名 ", "HK": "粉絲名 ", "CN": "粉丝名 ", "EN": "Fandom ", "JP": "ファン名 ",
               "KO": "팬덤 ", "DE": "Fandom "}[lang] + fandom[lang]
        d = hk_des(lang, {"line": g["about"][src], "facts": [debut] + g["facts"][src] + [fan, g["label"]]})
        des[lang] = {"line": checked_line(lang, d["line"]), "facts": fit_facts(lang, d["facts"])}
    mem = members_of(key)
    shows = (f"{g['n'][0]}'s {g['emblem_en']} in its {g['colour_en']} {g['badge']} badge, ringed by the emblems "
             f"of its {len(mem)} members ({', '.join(m[1][0] for m in mem)}, met earlier) and the count "
             f"{len(mem)}: the group {g['n'][0]}")
    # a unit's badge gathers members of its parent group, so a reader may name the parent
    parent = g.get("unit_of")
    rivals = {lang: [names(GROUPS[parent]["n"])[lang]] for lang in LANGS} if parent else {}
    return {"pic": f"g_{key}", "category": "group", "tags": ["groups"], "answer": nm, "des": des,
            "shows": shows, "rivals": rivals_of(nm, rivals),
            "picture": {"kind": "group", "group": key, "colour": g["colour"], "badge": g["badge"],
                        "icons": [g["emblem"]] + [m[2] for m in mem], "count": len(mem)}}


# ---- members ----

def member_quest(entry):
    key, n, icon, what, role, born, city, trait = entry
    g = GROUPS[key]
    girl = g["girls"]
    nm = names(n)
    gname = names(g["n"])
    tags = [MEMBERS_OF[key]] if key in MEMBERS_OF else []
    in_mirel = key == "zuno" and n[0] in MIREL_MEMBERS
    des = {}
    for lang in LANGS:
        src = "TW" if lang == "HK" else lang
        r = ROLES[role][{"TW": 0, "CN": 1, "EN": 2, "JP": 3, "KO": 4, "DE": 5}[src]]
        tag = TRAITS[trait].get(src + ("" if girl else "_m"), TRAITS[trait][src])
        c = CITIES[city][{"TW": 0, "CN": 1, "EN": 2, "DE": 2, "JP": 3, "KO": 4}[src]]
        gn = gname[lang]
        born_s = {"TW": f"{born}年生", "CN": f"{born}年生", "EN": f"Born {born}", "JP": f"{born}年生まれ",
                  "KO": f"{born}년생", "DE": f"Jahrgang {born}"}[src]
        facts = [gn, r, born_s]
        if in_mirel:
            facts.insert(1, names(GROUPS["mirel"]["n"])[lang])
        facts.append(c)
        des[lang] = hk_des(lang, {"line": tag.format(g=gn), "facts": facts})
        des[lang] = {"line": checked_line(lang, des[lang]["line"]), "facts": fit_facts(lang, des[lang]["facts"])}
    unit = GROUPS["mirel"] if in_mirel else None
    also = f" and the {unit['emblem_en']} of its unit {unit['n'][0]} beside it" if unit else ""
    shows = (f"{what[0].upper() + what[1:]} in {g['n'][0]}'s {g['colour_en']} {g['badge']} badge with the group's "
             f"{g['emblem_en']} on top{also}: {g['n'][0]}'s member named after it, {n[0]}")
    rivals = {lang: rv.for_lang(rv.MEMBERS[n[0]], lang) for lang in LANGS}
    picture = {"kind": "member", "group": key, "colour": g["colour"], "badge": g["badge"], "icons": [icon, g["emblem"]]}
    if unit:
        picture["unit"] = [unit["emblem"], unit["colour"]]
    if n[0] in MEMBER_DROPS:
        picture["drops"] = True
    return {"pic": f"m_{key}_{n[0].lower()}", "category": "artist", "tags": tags, "answer": nm, "des": des,
            "shows": shows, "rivals": rivals_of(nm, rivals), "picture": picture}


# ---- song titles ----

def noun_words(key):
    n = NOUNS[key]
    words = {"EN": n[2], "KO": n[3], "JP": n[4], "TW": n[5], "HK": n[9] if len(n) > 9 else n[5], "CN": n[6],
             "DE": n[7]}
    return words, n[8]


def single_title(key):
    words, _ = noun_words(key)
    n = NOUNS[key]
    return (f"{key}", words, {"kind": "song", "icons": [n[0]]},
            f"{cap(n[1])}, alone on the card: the song is the thing itself, {n[2]}",
            {lang: [w for w, _ in noun_rivals(key, lang)] for lang in LANGS})


def colour_title(ckey, nkey):
    c = COLOURS[ckey]
    words, gender = noun_words(nkey)
    if "|" in words["DE"] or gender == "p" and c[6] is False:
        return None
    de = c[5] + (DE_ENDING[gender] if c[6] else "") + " " + words["DE"]
    title = {"EN": f"{c[0]} {words['EN']}", "KO": f"{c[1]} {words['KO']}", "JP": f"{c[2]}・{words['JP']}",
             "TW": c[3] + words["TW"], "HK": c[3] + words["HK"], "CN": c[4] + words["CN"], "DE": de}
    n = NOUNS[nkey]
    picture = {"kind": "song", "icons": [n[0]], "tint": list(c[7])}
    if ckey in METAL:
        picture["metal"] = METAL[ckey]
    return (f"{ckey}_{nkey}", title, picture,
            f"{cap(n[1])} drawn all in {c[0].lower()}{SHEEN.get(ckey, '')}: {c[0]} + {n[2]}",
            colour_rivals(ckey, nkey, title))


def place(phrase, noun):
    """A Chinese place phrase with its thing: after the phrase, or where "{}" stands."""
    return phrase.format(noun) if "{}" in phrase else phrase + noun


def scene_title(skey, nkey):
    s = SCENES[skey]
    words, _ = noun_words(nkey)
    if "|" in words["DE"]:
        return None
    noun_de = words["DE"].replace(" ", "")
    de = s[5] + noun_de if len(s[5] + noun_de) <= cm.LINE_CELLS else s[5] + "－|" + noun_de
    title = {"EN": f"{s[0]} {words['EN']}", "KO": f"{s[1]} {words['KO']}", "JP": f"{s[2]}・{words['JP']}",
             "TW": place(s[3], words["TW"]), "HK": place(s[3], words["HK"]), "CN": place(s[4], words["CN"]),
             "DE": de}
    n = NOUNS[nkey]
    return (f"{skey}_{nkey}", title, {"kind": "song", "icons": [n[0]], "scene": skey},
            f"{cap(n[1])} {s[6]}: {s[0]} + {words['EN']}", scene_rivals(skey, nkey, title))


def pair_title(key):
    p = PAIRS[key]
    title = {"EN": p[2], "KO": p[3], "JP": p[4], "TW": p[5], "HK": p[8] if len(p) > 8 else p[5], "CN": p[6],
             "DE": p[7]}
    picture = {"kind": "song", "icons": list(p[0]), "pair": True}
    where = ""
    if key in PAIR_SCENES:
        picture["scene"] = PAIR_SCENES[key]
        where = " " + SCENES[PAIR_SCENES[key]][6]
    return (key, title, picture, f"{cap(p[1])} side by side{where}, read together as one word: {p[2]}",
            {lang: rv.for_lang(rv.TITLES[key], lang) for lang in LANGS})


def marked_title(key):
    m = MARKED[key]
    title = {"EN": m[4], "KO": m[5], "JP": m[6], "TW": m[7], "HK": m[10] if len(m) > 10 else m[7], "CN": m[8],
             "DE": m[9]}
    picture = {"kind": "song", "icons": list(m[1])}
    if len(m[1]) > 1:
        picture.update({"pair": True, "join": m[2] or "none"})
    picture.update(MARKED_PICTURES.get(key, {}))
    return (key, title, picture, f"{cap(m[3])}: {m[4]}, the mark drawn in the answer line",
            {lang: rv.for_lang(rv.TITLES[key], lang) for lang in LANGS})


# ---- rival answers: what else each picture could be read as ----

def letters(text):
    return [c for c in cm.split_cells(text) if c and c not in cm.MARKS]


def rivals_of(answer, rivals):
    """Per language, the rivals in order, once each, none that the game would take for the answer."""
    out = {}
    for lang in LANGS:
        own = letters(answer[lang])
        seen, kept = set(), []
        for r in rivals.get(lang, []):
            key = "".join(letters(r))
            if key and letters(r) != own and key not in seen:
                seen.add(key)
                kept.append(r)
        if kept:
            out[lang] = kept
    return out


def noun_rivals(key, lang):
    """(word, German gender) pairs a reader could give for a noun's picture; HK readers also the TW word."""
    words, gender = noun_words(key)
    out = []
    for w in rv.for_lang(rv.NOUNS[key], lang):
        w, _, g = w.partition(":")
        out.append((w, g or gender))
    return out


def combos(lang, mods, nouns):
    """Every modifier with every noun, joined as the language joins a title's two words."""
    return [m + {"EN": " ", "KO": " ", "JP": "・", "DE": " "}.get(lang, "") + n for m in mods for n in nouns]


# Languages whose readers may swap both words of a title at once: a loan word and a native word of the
# same length each (윈터 캑터스 or 겨울 선인장).
BOTH_WORDS = {"KO", "JP"}

# A colour title's noun rivals never name another colour: the tint shows which one it is.
COLOUR_CHARS = set("紅红藍蓝白黑綠绿紫粉金銀银黃黄灰")


def colour_rivals(ckey, nkey, title):
    """Words read otherwise: another name for the colour, for the thing, or for both."""
    c = COLOURS[ckey]
    words, gender = noun_words(nkey)
    out = {}
    for lang in LANGS:
        own_c = {"EN": c[0], "KO": c[1], "JP": c[2], "TW": c[3], "HK": c[3], "CN": c[4], "DE": c[5]}[lang]
        mods = [(w.rstrip("*"), w.endswith("*")) for w in rv.for_lang(rv.COLOURS[ckey], lang)]
        nouns = [(n, g) for n, g in noun_rivals(nkey, lang) if not COLOUR_CHARS & set(n)]
        pairs = ([(m, (words[lang], gender)) for m in mods] + [((own_c, c[6]), n) for n in nouns]
                 + ([(m, n) for m in mods for n in nouns] if lang in BOTH_WORDS else []))
        if lang == "DE":
            out[lang] = [m + (DE_ENDING.get(g, "E") if ends else "") + " " + n.replace("|", "")
                         for (m, ends), (n, g) in pairs]
        else:
            out[lang] = [combos(lang, [m], [n])[0] for (m, _), (n, _) in pairs]
    return out


def scene_rivals(skey, nkey, title):
    """Words read otherwise: another name for the place, for the thing, or for both."""
    s = SCENES[skey]
    words, _ = noun_words(nkey)
    out = {}
    for lang in LANGS:
        own_s = {"EN": s[0], "KO": s[1], "JP": s[2], "TW": s[3], "HK": s[3], "CN": s[4], "DE": s[5]}[lang]
        mods = rv.for_lang(rv.SCENES[skey], lang)
        nouns = [n for n, _ in noun_rivals(nkey, lang)]
        pairs = ([(m, words[lang]) for m in mods] + [(own_s, n) for n in nouns]
                 + ([(m, n) for m in mods for n in nouns] if lang in BOTH_WORDS else []))
        if lang == "DE":
            out[lang] = [(m + n).replace("|", "") for m, n in pairs]
        elif lang in ("TW", "HK", "CN"):
            out[lang] = [place(m, n) for m, n in pairs]
        else:
            out[lang] = [combos(lang, [m], [n])[0] for m, n in pairs]
    return out


def lays_out(title):
    try:
        for lang in LANGS:
            rows = cm.answer_rows(title[lang])
            if not 1 <= cm.letter_count(rows) <= 2 * cm.LINE_CELLS:
                return False
    except cm.ContentError:
        return False
    return True


def stage_titles(rng):
    """Song titles of each stage, {stage: [(key, title, picture, shows)]}."""
    out = {1: [single_title(k) for k in STAGE1_NOUNS], 2: [single_title(k) for k in STAGE2_NOUNS]}
    for s in out:
        for t in out[s]:
            assert lays_out(t[1]), t
    pairs = [pair_title(k) for k in PAIRS]
    for t in pairs:
        assert lays_out(t[1]), t
    rng.shuffle(pairs)
    short = STAGE1_NOUNS + [k for k in NOUNS if k not in STAGE1_NOUNS and k not in STAGE2_NOUNS]
    every = list(NOUNS)
    plan = {3: (["colour"], short), 4: (["colour", "scene"], short), 5: (["scene"], every),
            6: (["scene", "colour"], every), 7: (["scene", "colour"], every), 8: (["scene", "colour"], every)}
    used_nouns, used_mods, taken = {}, {}, set()
    for s in range(3, STAGES + 1):
        kinds, nouns = plan[s]
        marked = [marked_title(k) for k, m in MARKED.items() if m[0] == s]
        for t in marked:
            assert lays_out(t[1]), t
        need = 30 - stage_people(s) - PAIR_SONGS.get(s, 0) - len(marked)
        titles = list(marked)
        here = {}  # modifiers used in this stage, so a stage is not all black or all summer
        tries = 0
        while len(titles) < need + len(marked):
            tries += 1
            if tries > 20000:
                raise SystemExit(f"stage {s}: cannot find {need} titles")
            kind = rng.choice(kinds)
            nkey = rng.choice(nouns)
            if used_nouns.get(nkey, 0) >= 2:
                continue
            if kind == "colour":
                mkey = rng.choice(list(COLOURS))
                if (mkey, nkey) in PLAIN or (nkey in GREY and mkey in ("silver", "black")):
                    continue
                t = colour_title(mkey, nkey)
                limit = 10
            else:
                mkey = rng.choice(list(SCENES))
                t = scene_title(mkey, nkey)
                limit = 12
            if (t is None or t[0] in taken or used_mods.get(mkey, 0) >= limit or here.get(mkey, 0) >= 3
                    or not lays_out(t[1])):
                continue
            here[mkey] = here.get(mkey, 0) + 1
            taken.add(t[0])
            used_nouns[nkey] = used_nouns.get(nkey, 0) + 1
            used_mods[mkey] = used_mods.get(mkey, 0) + 1
            titles.append(t)
        for _ in range(PAIR_SONGS.get(s, 0)):
            titles.append(pairs.pop())
        out[s] = titles
    assert not pairs, pairs
    return out


def stage_people(s):
    """Group and member quests of stage s."""
    keys = [k for k, st in GROUP_STAGE.items() if st == s]
    return sum(1 + (0 if k == "mirel" else member_count(k)) for k in keys)


# A song's line: a fan's tagline, two wordings per kind of release. {a} artist, {ks} artist with the
# Korean subject particle, {y} year, {g} genre, {n} album number, {o} English ordinal, {m} soloist.
SONG_LINES = {
    "mini": [
        {"TW": "{a}第{n}張迷你專輯主打", "CN": "{a}第{n}张迷你专辑主打", "EN": "{a}'s {o} mini album title",
         "JP": "{a}の{n}枚目ミニアルバム", "KO": "{a} 미니 {n}집 타이틀곡", "DE": "{a}: Titel vom {n}. Mini-Album"},
        {"TW": "{a}{y}年的{g}回歸", "CN": "{a}{y}年的{g}回归", "EN": "{a}'s {y} {g} comeback",
         "JP": "{a}の{y}年カムバック曲", "KO": "{a}의 {y}년 컴백 타이틀곡", "DE": "{a}-Comeback {y}: {g}"},
    ],
    "full": [
        {"TW": "{a}正規{n}輯主打歌", "CN": "{a}正规{n}辑主打歌", "EN": "Lead single of {a}'s {o} LP",
         "JP": "{a}の正規{n}集リード曲", "KO": "{a} 정규 {n}집 타이틀곡", "DE": "{a}: Leadsingle vom {n}. Album"},
        {"TW": "{a}橫掃{y}年的正規主打", "CN": "{a}横扫{y}年的正规主打", "EN": "{a}'s song of the year {y}",
         "JP": "{a}、{y}年を代表する一曲", "KO": "{a}의 {y}년 최고의 노래", "DE": "{a}: Song des Jahres {y}"},
    ],
    "bside": [
        {"TW": "{a}{y}年專輯的隱藏名曲", "CN": "{a}{y}年专辑的隐藏名曲", "EN": "{a}'s hidden gem of {y}",
         "JP": "{a}の{y}年の隠れ名曲", "KO": "{a} {y}년 앨범의 숨은 명곡", "DE": "B-Seiten-Perle von {a}, {y}"},
        {"TW": "越聽越上頭的{a}收錄曲", "CN": "越听越上头的{a}收录曲", "EN": "{a}'s {y} b-side, a grower",
         "JP": "{y}年盤に眠る{a}の名曲", "KO": "들을수록 빠져드는 {a} 수록곡", "DE": "Verstecktes Juwel von {a}, {y}"},
        {"TW": "{a}第{n}張{r}收錄曲", "CN": "{a}第{n}张{r}收录曲", "EN": "A b-side of {a}'s {o} {r}",
         "JP": "{a}の{n}枚目{r}収録曲", "KO": "{a}의 {n}번째 {r} 수록곡", "DE": "{a}: B-Seite, {n}. {r}"}
    ],
    "fan": [
        {"TW": "{a}{y}年寫給粉絲的歌", "CN": "{a}{y}年写给粉丝的歌", "EN": "{a}'s {y} love song to fans",
         "JP": "{a}の{y}年ファンソング", "KO": "{a}의 {y}년 팬송", "DE": "Fansong von {a} aus {y}"},
        {"TW": "{y}年演唱會大合唱的{a}歌", "CN": "{y}年演唱会大合唱的{a}歌", "EN": "{a}'s {y} encore singalong",
         "JP": "{y}年ライブで大合唱の{a}曲", "KO": "{y}년 콘서트 떼창곡, {a} 팬송", "DE": "Zugabe-Hymne von {a}, {y}"},
        {"TW": "{a}第{n}張{r}的粉絲歌", "CN": "{a}第{n}张{r}的粉丝歌", "EN": "Fan song on {a}'s {o} {r}",
         "JP": "{a}の{n}枚目{r}のファンソング", "KO": "{a}의 {n}번째 {r} 팬송", "DE": "{a}: Fansong, {n}. {r}"}
    ],
    "single": [
        {"TW": "{a}{y}年的{g}數位單曲", "CN": "{a}{y}年的{g}数字单曲", "EN": "{a}'s {y} {g} single",
         "JP": "{a}の{y}年配信シングル", "KO": "{a}의 {y}년 디지털 싱글", "DE": "Digitale Single von {a}, {y}"},
        {"TW": "{y}年夏天洗腦的{a}單曲", "CN": "{y}年夏天洗脑的{a}单曲", "EN": "The {a} single of summer {y}",
         "JP": "{y}年夏、街で流れた{a}曲", "KO": "{y}년 여름 거리를 채운 {a} 싱글", "DE": "Der Sommerhit {y} von {a}"},
        {"TW": "{a}第{n}首數位單曲", "CN": "{a}第{n}首数字单曲", "EN": "{a}'s {o} digital single",
         "JP": "{a}の{n}枚目配信シングル", "KO": "{a}의 {n}번째 디지털 싱글", "DE": "{n}. Digitalsingle von {a}"}
    ],
    "japan": [
        {"TW": "{a}{y}年的日本單曲", "CN": "{a}{y}年的日本单曲", "EN": "{a}'s {y} Japanese single",
         "JP": "{a}の{y}年日本シングル", "KO": "{a}의 {y}년 일본 싱글", "DE": "Japan-Single von {a}, {y}"},
        {"TW": "{a}{y}年日本榜前十單曲", "CN": "{a}{y}年日本榜前十单曲", "EN": "{a}'s top-ten hit in Japan, {y}",
         "JP": "{a}、{y}年週間トップ10入り", "KO": "{y}년 일본 톱10에 오른 {a} 곡", "DE": "{a}: Top-Ten-Hit in Japan {y}"},
        {"TW": "{a}第{n}張日本單曲", "CN": "{a}第{n}张日本单曲", "EN": "{a}'s {o} Japanese single",
         "JP": "{a}の日本{n}枚目シングル", "KO": "{a}의 일본 {n}번째 싱글", "DE": "{n}. Japan-Single von {a}"}
    ],
    "ost": [
        {"TW": "{a}唱的{y}年電視劇OST", "CN": "{a}唱的{y}年电视剧OST", "EN": "{a}'s {y} drama OST",
         "JP": "{a}が歌う{y}年ドラマOST", "KO": "{ks} 부른 {y}년 드라마 OST", "DE": "Serien-OST von {a}, {y}"},
        {"TW": "{y}年愛情喜劇的{a}插曲", "CN": "{y}年爱情喜剧的{a}插曲", "EN": "{a}'s {y} rom-com love theme",
         "JP": "{y}年ラブコメの{a}挿入歌", "KO": "{y}년 로코 고백신의 {a} OST", "DE": "Rom-Com-Liebeslied von {a}, {y}"},
        {"TW": "{a}的第{n}首電視劇OST", "CN": "{a}的第{n}首电视剧OST", "EN": "{a}'s {o} drama OST",
         "JP": "{a}の{n}曲目のドラマOST", "KO": "{a}의 {n}번째 드라마 OST", "DE": "{n}. Serien-OST von {a}"}
    ],
    "special": [
        {"TW": "{a}{y}年出道紀念單曲", "CN": "{a}{y}年出道纪念单曲", "EN": "{a}'s {y} anniversary single",
         "JP": "{a}の{y}年デビュー記念曲", "KO": "{a}의 {y}년 데뷔 기념 싱글", "DE": "Jubiläumssingle von {a}, {y}"},
        {"TW": "{a}{y}年送給粉絲的禮物", "CN": "{a}{y}年送给粉丝的礼物", "EN": "{a}'s {y} gift to the fans",
         "JP": "{y}年、{a}から贈り物", "KO": "{ks} 팬들에게 준 {y}년 선물", "DE": "Fan-Geschenk von {a}, {y}"},
        {"TW": "{a}第{n}首特別單曲", "CN": "{a}第{n}首特别单曲", "EN": "{a}'s {o} special single",
         "JP": "{a}の{n}枚目スペシャルシングル", "KO": "{a}의 {n}번째 스페셜 싱글", "DE": "{n}. Special-Single von {a}"}
    ],
    "solo": [
        {"TW": "{a}{m}的個人單曲", "CN": "{a}{m}的个人单曲", "EN": "{a}'s {m} goes solo",
         "JP": "{a}の{m}、ソロ曲", "KO": "{a} {m}의 솔로 싱글", "DE": "Solo von {m} ({a})"},
        {"TW": "{m}{y}年的個人曲", "CN": "{m}{y}年的个人曲", "EN": "{m}'s {y} solo single",
         "JP": "{m}の{y}年ソロ曲", "KO": "{a} {m}의 {y}년 솔로곡", "DE": "{m} solo, {y}"},
    ],
}


def line_key(kind, track):
    return kind if kind == "solo" or track == "title" else track


def song_line(lang, kind, track, artist, year, genre, number, solo_member, v):
    src = "TW" if lang == "HK" else lang
    a = artist[lang]
    gen = GENRES[genre][VOC[src]]
    if src == "EN" and not gen.isupper():
        gen = gen.lower()
    key = line_key(kind, track)
    m = solo_member[0][lang] if solo_member else ""
    r = RELEASES[kind][VOC[src]]
    if src == "EN":
        r = r.lower()
    return SONG_LINES[key][v][src].format(a=a, ks=ko_subject(a) if src == "KO" else a, y=year, g=gen, n=number,
                                          o=ordinal_en(number), m=m, r=r)




def song_des(tkey, song, seen_lines):
    """Both description lines of a song whose release (kind, track, number, year...) is already planned."""
    gkey, solo, kind, track, number, year, wins, genre = (song[k] for k in (
        "group", "solo", "kind", "track", "number", "year", "wins", "genre"))
    artist = names(GROUPS[gkey]["n"])
    solo_names = ({lang: shown(v) for lang, v in names(solo[1]).items()}, artist) if solo else None
    first = random.Random(tkey).randint(0, 1)
    # every line fits, and no two songs share a line in any language (the numbered wording never repeats
    # within a series)
    for variant in [first, 1 - first] + list(range(2, len(SONG_LINES[line_key(kind, track)]))):
        des = {}
        for lang in LANGS:
            src = "TW" if lang == "HK" else lang
            line = song_line(lang, kind, track, artist, year, genre, number, solo_names, variant)
            who = artist[lang] if not solo else solo_names[0][lang]
            facts = [who, str(year), RELEASES[kind][VOC[src]]]
            if solo:
                facts.insert(1, artist[lang])
            if kind in ("mini", "full"):
                facts.append(TRACK_KIND[track][VOC[src]])
            facts.append(GENRES[genre][VOC[src]])
            if wins:
                facts.append(WINS[wins][VOC[src]])
            d = hk_des(lang, {"line": line, "facts": facts})
            des[lang] = {"line": d["line"], "facts": fit_facts(lang, d["facts"])}
        if all(fits(lang, des[lang]["line"]) and des[lang]["line"] not in seen_lines[lang] for lang in LANGS):
            break
    else:
        bad = {lang: des[lang]["line"] for lang in LANGS
               if not fits(lang, des[lang]["line"]) or des[lang]["line"] in seen_lines[lang]}
        raise SystemExit(f"{tkey}: no line both fits and is unused: {bad}")
    for lang in LANGS:
        seen_lines[lang].add(des[lang]["line"])
    return des


def song_plan(rng, titles):
    """Who sings each song and what release it is, stage by stage.

    A stage's songs are sung only by groups met by then (its own new group most of all), so no line
    names a group or member the player has not seen; in every series of releases (a group's mini
    albums, its singles ...) the years rise with the numbers.
    """
    weights = {"veska": 30, "quor": 26, "drin": 26, "pell": 20, "zuno": 22, "mirel": 14, "orra": 18, "kyro": 20}
    plan, soloed, series = {}, set(), {}
    for s in sorted(titles):
        met = [k for k, st in GROUP_STAGE.items() if st <= s]
        plan[s] = []
        for _ in titles[s]:
            gkey = rng.choices(met, [weights[k] * (3 if GROUP_STAGE[k] == s else 1) for k in met])[0]
            solo = None
            pool = [m for m in MEMBERS if m[0] == gkey and m[1][0] not in soloed]
            if gkey != "mirel" and pool and rng.random() < 0.13:
                solo = rng.choice(pool)
                soloed.add(solo[1][0])
            if solo:
                kind, track = "solo", "title"
            else:
                kind = rng.choice(["mini", "mini", "full", "single", "single", "japan", "ost", "special"])
                track = rng.choice(["title", "title", "bside", "bside", "fan"]) if kind in ("mini", "full") else "title"
            song = {"group": gkey, "solo": solo, "kind": kind, "track": track,
                    "wins": rng.choice([0, 0, 1, 3, 5]) if track == "title" else 0,
                    "genre": rng.choice(GROUP_GENRES[gkey])}
            series.setdefault((gkey, kind), []).append(song)
            plan[s].append(song)
    for (gkey, kind), songs in series.items():
        first = GROUPS[gkey]["debut"]
        years = list(range(first, 2025))
        pick = random.Random(f"{gkey}/{kind}")
        chosen = (sorted(pick.sample(years, len(songs))) if len(songs) <= len(years)
                  else sorted(pick.choice(years) for _ in songs))
        for number, (song, year) in enumerate(zip(songs, chosen), 1):
            song["number"], song["year"] = number, year
    return plan


def song_quests(rng, titles):
    """Songs of every stage with who sings them, weighted towards the groups the achievements count."""
    plan = song_plan(rng, titles)
    seen = {lang: set() for lang in LANGS}
    out = {}
    for s in sorted(titles):
        out[s] = []
        for (tkey, title, picture, shows, rivals), song in zip(titles[s], plan[s]):
            gkey = song["group"]
            tags = ["songs"] + ([SONGS_OF[gkey]] if gkey in SONGS_OF else [])
            q = {"pic": f"s_{tkey}", "category": "song", "tags": tags, "answer": title,
                 "des": song_des(tkey, song, seen), "shows": shows, "rivals": rivals_of(title, rivals),
                 "picture": picture}
            # the quest the song must come after when its singer is new in this stage
            if GROUP_STAGE[gkey] == s:
                q["_after"] = f"m_{gkey}_{song['solo'][1][0].lower()}" if song["solo"] else gkey
            out[s].append(q)
    return out


def order_stage(rng, people, songs):
    """Shuffled, with each group's quest after the quests of all its members in the stage, and each song
    by a group new in the stage after that group's first quest (a solo after its singer's)."""
    groups = [q for q in people if q["category"] == "group"]
    rest = [q for q in people if q["category"] != "group"] + songs
    rng.shuffle(rest)
    for g in groups:
        names_ = {m[1][0] for m in members_of(g["picture"]["group"])}
        last = max((i for i, q in enumerate(rest) if q["category"] == "artist" and q["answer"]["EN"] in names_),
                   default=-1)
        rest.insert(rng.randint(last + 1, len(rest)), g)
    for song in [q for q in rest if "_after" in q]:
        anchor = song.pop("_after")
        first = min(i for i, q in enumerate(rest) if q["pic"] == anchor or q["pic"] == f"g_{anchor}"
                    or q["pic"].startswith(f"m_{anchor}_"))
        here = rest.index(song)
        if here < first:
            rest.pop(here)
            rest.insert(rng.randint(first, len(rest)), song)
    return rest


def picture_link(pic):
    """The link posted when asking friends: an id that says nothing of the answer, the same every build."""
    return f"https://lumo.example/pic/{hashlib.sha256(('lumo-questpic/' + pic).encode()).hexdigest()[:16]}.png"


def main():
    rng = random.Random(20261223)
    titles = stage_titles(rng)
    songs = song_quests(rng, titles)
    stages = []
    for s in range(1, STAGES + 1):
        people = []
        for key, st in GROUP_STAGE.items():
            if st != s:
                continue
            if key != "mirel":
                people += [member_quest(m) for m in MEMBERS if m[0] == key]
            people.append(group_quest(key))
        quests = order_stage(rng, people, songs[s])
        assert len(quests) == 30, (s, len(quests))
        for q in quests:
            q["tags"].append(f"level{s}")
            q["link"] = picture_link(q["pic"])
        stages.append(quests)
    out = HERE.parent
    for s, quests in enumerate(stages, 1):
        doc = {"stage": s, "label": f"Stage {s}", "quests": quests}
        text = json.dumps(doc, ensure_ascii=False, indent=1)
        # short lists on one line
        text = re.sub(r'\[\n\s*((?:"(?:[^"\\]|\\.)*"|-?[0-9.]+)(?:,\n\s*(?:"(?:[^"\\]|\\.)*"|-?[0-9.]+))*)\n\s*\]',
                      lambda mt: "[" + re.sub(r",\n\s*", ", ", mt.group(1)) + "]", text)
        (out / f"stage{s}.json").write_text(text + "\n", encoding="utf-8")
    print(f"wrote {len(stages)} stages to {out}")


if __name__ == "__main__":
    main()
