#!/usr/bin/python3
"""Writes content/stage1.json .. stage8.json from the universe tables (universe.py).

The stage files are the master the build reads; this script is how they were authored. Run it again
after changing the tables (the output is deterministic), or edit the stage files by hand.
"""
import json
import random
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import fit
from universe import (CITIES, FIRST, GENRES, GROUP_GENRES, GROUPS, LANGS, MEMBERS, MIREL_MEMBERS,
                      RELEASES, ROLES, SECOND, SPECIAL_SONGS, SYL, TRACK_KIND, TRAITS, WINS)

sys.path.insert(0, str(HERE.parent.parent / "tools"))
from gen_content import line_fits  # noqa: E402  (the build's own estimate)

STAGES = 8
SONGS_OF = {"veska": "veska_s", "quor": "quor_s", "drin": "drin_s"}
MEMBERS_OF = {"veska": "veska_m", "pell": "pell_m", "quor": "quor_m", "zuno": "zuno_m"}
# index of a language in the (TW, CN, EN, JP, KO, DE) vocabulary tuples
VOC = {"TW": 0, "HK": 0, "CN": 1, "EN": 2, "JP": 3, "KO": 4, "DE": 5}


def names(n):
    """(EN, KO, JP, TW, CN) -> per-language display name (HK as TW, DE as EN)."""
    return {"TW": n[3], "HK": n[3], "CN": n[4], "EN": n[0], "JP": n[2], "KO": n[1], "DE": n[0]}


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


def member_names(syls, girl):
    ko = "".join(SYL[s][0] for s in syls)
    jp = "".join(SYL[s][1] for s in syls)
    tw = "".join((SYL[s][2] if girl or not SYL[s][4] else SYL[s][4]) for s in syls)
    cn = "".join((SYL[s][3] if girl or not SYL[s][5] else SYL[s][5]) for s in syls)
    return names(("".join(syls), ko, jp, tw, cn))


# ---- groups ----

def group_quest(key):
    g = GROUPS[key]
    nm = names(g["n"])
    fandom = names(g["fandom"])
    count = sum(1 for m in MEMBERS if m[0] == key) if key != "mirel" else len(MIREL_MEMBERS)
    des = {}
    for lang in LANGS:
        src = "TW" if lang == "HK" else lang
        debut = {"TW": f"{g['debut']}年出道", "HK": f"{g['debut']}年出道", "CN": f"{g['debut']}年出道",
                 "EN": f"Debut {g['debut']}", "JP": f"{g['debut']}年デビュー", "KO": f"{g['debut']}년 데뷔",
                 "DE": f"Debüt {g['debut']}"}[lang]
        fan = {"TW": "粉絲名 ", "HK": "粉絲名 ", "CN": "粉丝名 ", "EN": "Fandom ", "JP": "ファン名 ",
               "KO": "팬덤 ", "DE": "Fandom "}[lang] + fandom[lang]
        des[lang] = {"line": checked_line(lang, g["about"][src]),
                     "facts": fit_facts(lang, [debut] + g["facts"][src] + [fan, g["label"]])}
    return {"pic": f"g_{key}", "category": "group", "tags": ["groups"], "answer": nm, "des": des,
            "clue": {"year": g["debut"], "count": count, "glyph": "unit" if key == "mirel" else
                     ("girls" if g["girls"] else "boys")}}


# ---- members ----

def member_quest(entry):
    key, syls, role, born, city, trait = entry
    g = GROUPS[key]
    girl = g["girls"]
    nm = member_names(syls, girl)
    gname = names(g["n"])
    tags = [MEMBERS_OF[key]] if key in MEMBERS_OF else []
    in_mirel = key == "zuno" and tuple(syls) in MIREL_MEMBERS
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
            facts.append(names(GROUPS["mirel"]["n"])[lang])
        facts.append(c)
        des[lang] = {"line": checked_line(lang, tag.format(g=gn)), "facts": fit_facts(lang, facts)}
    glyph = {"mainvocal": "vocal", "leadvocal": "vocal", "subvocal": "vocal", "mainrapper": "rap",
             "maindancer": "dance", "leaddancer": "dance"}.get(role, role)
    return {"pic": f"m_{key}_{''.join(syls).lower()}", "category": "artist", "tags": tags,
            "answer": nm, "des": des,
            "clue": {"year": born, "count": MEMBERS.index(entry) % 9 + 1, "glyph": glyph}}


# ---- songs ----

def compose_titles(rng, count):
    """Two-word titles, each word used a few times at most, no title twice."""
    firsts, seconds = list(FIRST), list(SECOND)
    used, uses = set(), {}
    out = []
    while len(out) < count:
        a, b = rng.choice(firsts), rng.choice(seconds)
        if (a, b) in used or uses.get(a, 0) >= 7 or uses.get(b, 0) >= 8:
            continue
        f, s = FIRST[a], SECOND[b]
        de = f[5] + s[5]
        if len(de) > 10:
            de = f[5] + "－|" + s[5]
        title = {"EN": f"{f[0]} {s[0]}", "DE": de, "KO": f"{f[1]} {s[1]}", "JP": f"{f[2]}・{s[2]}",
                 "TW": f[3] + s[3], "HK": f[3] + s[3], "CN": f[4] + s[4]}
        used.add((a, b))
        uses[a] = uses.get(a, 0) + 1
        uses[b] = uses.get(b, 0) + 1
        out.append((f"{a}_{b}", title))
    return out


def special_titles():
    out = []
    for key, en, de, ko, jp, tw, cn in SPECIAL_SONGS:
        out.append((key, {"EN": en, "DE": de, "KO": ko, "JP": jp, "TW": tw, "HK": tw, "CN": cn}))
    return out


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
    ],
    "fan": [
        {"TW": "{a}{y}年寫給粉絲的歌", "CN": "{a}{y}年写给粉丝的歌", "EN": "{a}'s {y} love song to fans",
         "JP": "{a}の{y}年ファンソング", "KO": "{a}의 {y}년 팬송", "DE": "Fansong von {a} aus {y}"},
        {"TW": "{y}年演唱會大合唱的{a}歌", "CN": "{y}年演唱会大合唱的{a}歌", "EN": "{a}'s {y} encore singalong",
         "JP": "{y}年ライブで大合唱の{a}曲", "KO": "{y}년 콘서트 떼창곡, {a} 팬송", "DE": "Zugabe-Hymne von {a}, {y}"},
    ],
    "single": [
        {"TW": "{a}{y}年的{g}數位單曲", "CN": "{a}{y}年的{g}数字单曲", "EN": "{a}'s {y} {g} single",
         "JP": "{a}の{y}年配信シングル", "KO": "{a}의 {y}년 디지털 싱글", "DE": "Digitale Single von {a}, {y}"},
        {"TW": "{y}年夏天洗腦的{a}單曲", "CN": "{y}年夏天洗脑的{a}单曲", "EN": "The {a} single of summer {y}",
         "JP": "{y}年夏、街で流れた{a}曲", "KO": "{y}년 여름 거리를 채운 {a} 싱글", "DE": "Der Sommerhit {y} von {a}"},
    ],
    "japan": [
        {"TW": "{a}{y}年的日本單曲", "CN": "{a}{y}年的日本单曲", "EN": "{a}'s {y} Japanese single",
         "JP": "{a}の{y}年日本シングル", "KO": "{a}의 {y}년 일본 싱글", "DE": "Japan-Single von {a}, {y}"},
        {"TW": "{a}{y}年日本榜前十單曲", "CN": "{a}{y}年日本榜前十单曲", "EN": "{a}'s top-ten hit in Japan, {y}",
         "JP": "{a}、{y}年週間トップ10入り", "KO": "{y}년 일본 톱10에 오른 {a} 곡", "DE": "{a}: Top-Ten-Hit in Japan {y}"},
    ],
    "ost": [
        {"TW": "{a}唱的{y}年電視劇OST", "CN": "{a}唱的{y}年电视剧OST", "EN": "{a}'s {y} drama OST",
         "JP": "{a}が歌う{y}年ドラマOST", "KO": "{ks} 부른 {y}년 드라마 OST", "DE": "Serien-OST von {a}, {y}"},
        {"TW": "{y}年愛情喜劇的{a}插曲", "CN": "{y}年爱情喜剧的{a}插曲", "EN": "{a}'s {y} rom-com love theme",
         "JP": "{y}年ラブコメの{a}挿入歌", "KO": "{y}년 로코 고백신의 {a} OST", "DE": "Rom-Com-Liebeslied von {a}, {y}"},
    ],
    "special": [
        {"TW": "{a}{y}年出道紀念單曲", "CN": "{a}{y}年出道纪念单曲", "EN": "{a}'s {y} anniversary single",
         "JP": "{a}の{y}年デビュー記念曲", "KO": "{a}의 {y}년 데뷔 기념 싱글", "DE": "Jubiläumssingle von {a}, {y}"},
        {"TW": "{a}{y}年送給粉絲的禮物", "CN": "{a}{y}年送给粉丝的礼物", "EN": "{a}'s {y} gift to the fans",
         "JP": "{y}年、{a}から贈り物", "KO": "{ks} 팬들에게 준 {y}년 선물", "DE": "Fan-Geschenk von {a}, {y}"},
    ],
    "solo": [
        {"TW": "{a}{m}的個人單曲", "CN": "{a}{m}的个人单曲", "EN": "{a}'s {m} goes solo",
         "JP": "{a}の{m}、ソロシングル", "KO": "{a} {m}의 솔로 싱글", "DE": "Solo-Single von {m} ({a})"},
        {"TW": "{m}{y}年的個人曲", "CN": "{m}{y}年的个人曲", "EN": "{m}'s {y} solo single",
         "JP": "{a}・{m}の{y}年ソロ曲", "KO": "{a} {m}의 {y}년 솔로곡", "DE": "{m} von {a} solo, {y}"},
    ],
}


def song_line(lang, kind, track, artist, year, genre, number, solo_member, v):
    src = "TW" if lang == "HK" else lang
    a = artist[lang]
    gen = GENRES[genre][VOC[src]]
    if src == "EN" and not gen.isupper():
        gen = gen.lower()
    key = kind if kind == "solo" or track == "title" else track
    m = solo_member[0][lang] if solo_member else ""
    return SONG_LINES[key][v][src].format(a=a, ks=ko_subject(a) if src == "KO" else a, y=year, g=gen, n=number,
                                          o=ordinal_en(number), m=m)



def first_draft_key(kind, track, a, year, gen, number, solo, v):
    """What the first draft's English line depended on. Its uniqueness re-rolls drew from the main
    generator, so replaying them keeps every quest where the players' saved progress expects it."""
    alt = {"single": "agy", "japan": "ay", "ost": "ay", "special": "ay", "bside": "agy", "fan": "ay"}
    slot = (kind if kind in ("single", "japan", "ost", "special") else track) if track == "title" else track
    if v and slot in alt:
        return ("alt", slot) + tuple({"a": a, "g": gen, "y": year}[k] for k in alt[slot])
    if kind == "solo":
        return ("solo", a, solo)
    if track in ("bside", "fan"):
        return (track, a) + ((year,) if track == "bside" else ())
    if kind == "mini":
        return ("mini", a, number, gen) if number % 2 else ("comeback", a, year, gen)
    if kind == "full":
        return ("full", a, number, year)
    return (kind, a, year) + ((gen,) if kind == "single" else ())


def song_quests(rng):
    titles = special_titles() + compose_titles(rng, 183 - len(SPECIAL_SONGS))
    rng.shuffle(titles)
    # who sings them: (group key, solo member or None), weighted towards the achievement groups
    plan = ([("veska", None)] * 28 + [("quor", None)] * 22 + [("drin", None)] * 22 + [("pell", None)] * 17
            + [("zuno", None)] * 20 + [("mirel", None)] * 10 + [("orra", None)] * 18 + [("niva", None)] * 14
            + [("kyro", None)] * 18)
    for key in ("veska", "veska", "veska", "quor", "quor", "drin", "drin", "orra", "kyro", "pell", "zuno",
                "niva", "drin", "veska"):
        pool = [m for m in MEMBERS if m[0] == key and not any(p[1] is m for p in plan)]
        plan.append((key, rng.choice(pool)))
    assert len(plan) == len(titles), (len(plan), len(titles))
    rng.shuffle(plan)
    albums = {}
    quests = []
    seen_lines = {lang: set() for lang in LANGS}
    first_draft = set()
    for (tkey, title), (gkey, solo) in zip(titles, plan):
        g = GROUPS[gkey]
        year = rng.randint(g["debut"], 2024)
        genre = rng.choice(GROUP_GENRES[gkey])
        if solo:
            kind, track = "solo", "title"
        else:
            kind = rng.choice(["mini", "mini", "mini", "full", "single", "japan", "ost", "special"])
            track = "title"
            if kind in ("mini", "full"):
                track = rng.choice(["title", "title", "bside", "bside", "fan"])
        number = albums.get((gkey, kind), 0) + 1
        albums[(gkey, kind)] = number
        wins = rng.choice([0, 0, 1, 3, 5]) if track == "title" else 0
        variant = rng.randint(0, 1)
        artist = names(g["n"])
        solo_names = (member_names(solo[1], g["girls"]), artist) if solo else None
        tags = ["songs"]
        if gkey in SONGS_OF:
            tags.append(SONGS_OF[gkey])
        while first_draft_key(kind, track, g["n"][0], year, genre, number, solo, variant) in first_draft:
            year, variant = rng.randint(g["debut"], 2024), rng.randint(0, 1)
        first_draft.add(first_draft_key(kind, track, g["n"][0], year, genre, number, solo, variant))
        # re-rolls draw from their own generator, so the quest order the players' progress is keyed by
        # stays as it was
        reroll = random.Random(tkey)
        for attempt in range(120):  # every line fits, and no two songs share a line in any language
            if attempt:
                year = reroll.randint(g["debut"], 2024) if attempt % 2 == 0 else year
                variant = 1 - variant
            des = {}
            for lang in LANGS:
                src = "TW" if lang == "HK" else lang
                line = song_line(lang, kind, track, artist, year, genre, number, solo_names, variant)
                who = artist[lang] if not solo else solo_names[0][lang]
                facts = [who, str(year), RELEASES[kind][VOC[src]]]
                if kind in ("mini", "full"):
                    facts.append(TRACK_KIND[track][VOC[src]])
                facts.append(GENRES[genre][VOC[src]])
                if wins:
                    facts.append(WINS[wins][VOC[src]])
                des[lang] = {"line": line, "facts": fit_facts(lang, facts)}
            if all(fits(lang, des[lang]["line"]) and des[lang]["line"] not in seen_lines[lang] for lang in LANGS):
                break
        else:
            raise SystemExit(f"{tkey}: no fitting, unused line: {des}")
        for lang in LANGS:
            seen_lines[lang].add(des[lang]["line"])
        quests.append({"pic": f"s_{tkey}", "category": "song", "tags": tags, "answer": title,
                       "des": des, "clue": {"year": year, "count": number, "glyph": genre}})
    return quests


def main():
    rng = random.Random(20240611)
    group_order = ["veska", "quor", "zuno", "drin", "pell", "orra", "kyro", "niva", "mirel"]
    groups = [group_quest(k) for k in group_order]
    members = [member_quest(m) for m in MEMBERS]
    rng.shuffle(members)
    songs = song_quests(rng)
    stages = []
    for s in range(STAGES):
        quests = [groups[s]] + members[s * 6:(s + 1) * 6]
        if s == STAGES - 1:
            quests.append(groups[8])
        need = 30 - len(quests)
        quests += songs[:need]
        del songs[:need]
        rng.shuffle(quests)
        for q in quests:
            q["tags"].append(f"level{s + 1}")
            q["link"] = f"https://lumo.example/pic/{q['pic']}.png"
        stages.append(quests)
    assert not songs
    out = HERE.parent
    for s, quests in enumerate(stages, 1):
        doc = {"stage": s, "label": f"Stage {s}", "quests": quests}
        text = re.sub(r'\[\n\s*("(?:[^"\\]|\\.)*"(?:,\n\s*"(?:[^"\\]|\\.)*")*)\n\s*\]',
                      lambda mt: "[" + re.sub(r",\n\s*", ", ", mt.group(1)) + "]",
                      json.dumps(doc, ensure_ascii=False, indent=1))
        (out / f"stage{s}.json").write_text(text + "\n", encoding="utf-8")
    print(f"wrote {len(stages)} stages to {out}")


if __name__ == "__main__":
    main()
