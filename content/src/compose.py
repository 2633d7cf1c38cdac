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
from universe import (CITIES, FIRST, GENRES, GROUP_GENRES, GROUPS, LANGS, MEMBERS, MIREL_MEMBERS,
                      RELEASES, ROLES, SECOND, SPECIAL_SONGS, SYL, TRACK_KIND, TRAITS, WINS)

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
        des[lang] = {"line": g["about"][src], "facts": [debut] + g["facts"][src] + [fan, g["label"]]}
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
        r = ROLES[role][{"TW": 0, "CN": 1, "EN": 2, "DE": 2, "JP": 3, "KO": 4}[src]]
        t = TRAITS[trait].get(src + ("" if girl else "_m"), TRAITS[trait][src])
        c = CITIES[city][{"TW": 0, "CN": 1, "EN": 2, "DE": 2, "JP": 3, "KO": 4}[src]]
        gn = gname[lang]
        if src in ("TW", "CN"):
            line = f"{gn}的{r}，{t}。"
            born_s = f"{born}年生"
        elif src == "EN":
            line = f"{gn}'s {r[0].lower() + r[1:] if r != 'Maknae' else 'maknae'}, {t}."
            born_s = f"Born {born}"
        elif src == "JP":
            line = f"{gn}の{r}。{t}。"
            born_s = f"{born}年生まれ"
        elif src == "KO":
            line = f"{gn}의 {r}, {t}."
            born_s = f"{born}년생"
        else:
            line = f"{r} bei {gn}, {t}."
            born_s = f"Jahrgang {born}"
        facts = [gn, r, born_s, c]
        if in_mirel:
            facts.append(names(GROUPS["mirel"]["n"])[lang])
        des[lang] = {"line": line, "facts": facts}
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


def song_line(lang, kind, track, artist, year, genre, number, solo_member, v):
    a = artist[lang]
    src = "TW" if lang == "HK" else lang
    gen = GENRES[genre][VOC[src]]
    if src == "EN" and not gen.isupper():
        gen = gen.lower()
    alt = ALT_LINES.get((kind if kind in ALT_LINES_KINDS else track) if track == "title" else track)
    if alt and v:
        return alt[src].format(a=a, y=year, g=gen, ks=ko_subject(a) if src == "KO" else a)
    if kind == "solo":
        m, g = solo_member
        return {"TW": f"{g[lang]}{m[lang]}的個人單曲，展現與團體截然不同的一面。",
                "CN": f"{g[lang]}{m[lang]}的个人单曲，展现与团体截然不同的一面。",
                "EN": f"Solo single of {g[lang]}'s {m[lang]}, showing a side the group stage never did.",
                "JP": f"{g[lang]}の{m[lang]}のソロシングル。グループとは違う一面を見せた。",
                "KO": f"{g[lang]} {m[lang]}의 솔로 싱글, 팀 활동과는 또 다른 매력을 보여줬다.",
                "DE": f"Solo-Single von {m[lang]} ({g[lang]}), die eine ganz neue Seite zeigt."}[src]
    if track == "bside":
        return {"TW": f"{a}{year}年專輯裡的收錄曲，粉絲私心最愛的隱藏名曲。",
                "CN": f"{a}{year}年专辑里的收录曲，粉丝私心最爱的隐藏名曲。",
                "EN": f"A b-side from {a}'s {year} album that fans keep begging to hear live.",
                "JP": f"{a}の{year}年のアルバム収録曲。ライブでの披露を願うファンが多い隠れた名曲。",
                "KO": f"{a}의 {year}년 앨범 수록곡, 라이브로 듣고 싶다는 팬이 많은 숨은 명곡.",
                "DE": f"B-Seite aus dem {year}er Album von {a}, die Fans unbedingt live hören wollen."}[src]
    if track == "fan":
        return {"TW": f"{a}寫給粉絲的歌，演唱會最後一首必唱。",
                "CN": f"{a}写给粉丝的歌，演唱会最后一首必唱。",
                "EN": f"{a}'s song for the fans, always the last encore of the concert.",
                "JP": f"{a}がファンに贈る歌。コンサートのラストで必ず歌われる。",
                "KO": f"{a}의 팬송, 콘서트 마지막 앙코르 단골곡.",
                "DE": f"Der Fansong von {a}, immer die letzte Zugabe im Konzert."}[src]
    if kind == "mini":
        if number % 2:
            return {"TW": f"{a}第{number}張迷你專輯的主打歌，{gen}曲風一聽就上癮。",
                    "CN": f"{a}第{number}张迷你专辑的主打歌，{gen}曲风一听就上瘾。",
                    "EN": f"Title track of {a}'s {ordinal_en(number)} mini album: pure {gen} addiction.",
                    "JP": f"{a}の{number}枚目のミニアルバムのタイトル曲。中毒性抜群の{gen}。",
                    "KO": f"{a}의 미니 {number}집 타이틀곡, 중독성 강한 {gen}.",
                    "DE": f"Titelsong des {number}. Mini-Albums von {a}: {gen} mit Suchtfaktor."}[src]
        return {"TW": f"{year}年回歸的主打歌，{a}用{gen}征服了音源榜。",
                "CN": f"{year}年回归的主打歌，{a}用{gen}征服了音源榜。",
                "EN": f"{a}'s {year} comeback title, the {gen} track that topped the charts.",
                "JP": f"{a}の{year}年カムバック曲。{gen}で音源チャートを席巻。",
                "KO": f"{a}의 {year}년 컴백 타이틀곡, 음원 차트를 휩쓴 {gen} 곡.",
                "DE": f"Comeback-Titelsong von {a} aus dem Jahr {year}, ein {gen}-Track an der Chartspitze."}[src]
    if kind == "full":
        return {"TW": f"{a}第{number}張正規專輯的主打歌，{year}年橫掃各大音樂節目。",
                "CN": f"{a}第{number}张正规专辑的主打歌，{year}年横扫各大音乐节目。",
                "EN": f"Lead single of {a}'s {ordinal_en(number)} full album, the song of {year} for many fans.",
                "JP": f"{a}の{number}枚目のフルアルバムのリード曲。{year}年を代表する一曲。",
                "KO": f"{a} 정규 {number}집 타이틀곡, 팬들이 꼽는 {year}년 최고의 노래.",
                "DE": f"Leadsingle des {number}. Studioalbums von {a}, für viele Fans der Song des Jahres {year}."}[src]
    if kind == "single":
        return {"TW": f"{a}在{year}年推出的數位單曲，{gen}節奏讓人忍不住跟著搖擺。",
                "CN": f"{a}在{year}年推出的数字单曲，{gen}节奏让人忍不住跟着摇摆。",
                "EN": f"Digital single {a} dropped in {year}; try sitting still to that {gen} groove.",
                "JP": f"{a}が{year}年に配信したデジタルシングル。思わず体が動く{gen}。",
                "KO": f"{ko_subject(a)} {year}년에 발표한 디지털 싱글, 절로 몸이 움직이는 {gen}.",
                "DE": f"Digitale Single von {a} aus dem Jahr {year}, bei diesem {gen}-Groove hält niemand still."}[src]
    if kind == "japan":
        return {"TW": f"{a}{year}年在日本發行的單曲，東京巡演的必唱曲。",
                "CN": f"{a}{year}年在日本发行的单曲，东京巡演的必唱曲。",
                "EN": f"{a}'s Japanese single from {year}, a must at every Tokyo concert.",
                "JP": f"{a}の{year}年の日本オリジナルシングル。東京公演では欠かせない一曲。",
                "KO": f"{a}의 {year}년 일본 오리지널 싱글, 도쿄 공연의 필수곡.",
                "DE": f"Japan-Single von {a} aus dem Jahr {year}, Pflicht bei jedem Konzert in Tokio."}[src]
    if kind == "ost":
        return {"TW": f"{a}為{year}年熱門電視劇演唱的OST，每集片尾都會聽到。",
                "CN": f"{a}为{year}年热门电视剧演唱的OST，每集片尾都会听到。",
                "EN": f"OST that {a} sang for a hit {year} drama, heard at the end of every episode.",
                "JP": f"{a}が歌った{year}年の人気ドラマのOST。毎回エンディングで流れた。",
                "KO": f"{ko_subject(a)} 부른 {year}년 인기 드라마 OST, 매회 엔딩을 장식했다.",
                "DE": f"Song, den {a} für eine Erfolgsserie von {year} sang, zu hören am Ende jeder Folge."}[src]
    return {"TW": f"{a}{year}年送給粉絲的特別單曲，歌詞寫滿對粉絲的愛。",
            "CN": f"{a}{year}年送给粉丝的特别单曲，歌词写满对粉丝的爱。",
            "EN": f"Special single {a} gave the fans in {year}, every line a love letter.",
            "JP": f"{a}が{year}年にファンへ贈ったスペシャルシングル。歌詞の一行一行がラブレター。",
            "KO": f"{ko_subject(a)} {year}년 팬들에게 선물한 스페셜 싱글, 가사 한 줄 한 줄이 팬레터.",
            "DE": f"Special-Single, die {a} {year} den Fans schenkte, jede Zeile ein Liebesbrief."}[src]


ALT_LINES_KINDS = ("single", "japan", "ost", "special")
ALT_LINES = {
    "single": {
        "TW": "{y}年夏天大街小巷都在放的{a}單曲，{g}一下就讓人動起來。",
        "CN": "{y}年夏天大街小巷都在放的{a}单曲，{g}一响就让人动起来。",
        "EN": "The {a} single you heard in every café in {y}, {g} at its catchiest.",
        "JP": "{y}年、街のあちこちで流れていた{a}のシングル。キャッチーな{g}の決定版。",
        "KO": "{y}년 거리마다 흘러나오던 {a}의 싱글, 가장 캐치한 {g}.",
        "DE": "Die Single von {a}, die {y} in jedem Café lief: {g} von seiner eingängigsten Seite."},
    "japan": {
        "TW": "{a}的日本原創單曲，{y}年登上公信榜前十。",
        "CN": "{a}的日本原创单曲，{y}年登上公信榜前十。",
        "EN": "{a}'s original Japanese single, a top-ten hit on the {y} weekly charts.",
        "JP": "{a}の日本オリジナル曲。{y}年、週間チャートでトップ10入り。",
        "KO": "{a}의 일본 오리지널 곡, {y}년 주간 차트 톱10에 올랐다.",
        "DE": "Japanische Originalsingle von {a}, {y} in den Top Ten der Wochencharts."},
    "ost": {
        "TW": "{y}年浪漫喜劇的插曲，由{a}演唱，告白場景一響起就哭。",
        "CN": "{y}年浪漫喜剧的插曲，由{a}演唱，告白场景一响起就哭。",
        "EN": "{a} sang this for the confession scene of a {y} rom-com, and everyone cried.",
        "JP": "{y}年のラブコメの告白シーンで流れた{a}の挿入歌。泣いた人続出。",
        "KO": "{y}년 로맨틱 코미디 고백 장면에 흐른 {a}의 OST, 다들 울었다.",
        "DE": "{a} sang diesen Song für die Liebesgeständnis-Szene einer Rom-Com von {y}, und alle weinten."},
    "special": {
        "TW": "{a}為出道紀念日推出的{y}年特別單曲，MV裡全是粉絲留言。",
        "CN": "{a}为出道纪念日推出的{y}年特别单曲，MV里全是粉丝留言。",
        "EN": "{a}'s {y} anniversary single, its music video filled with fans' messages.",
        "JP": "{a}がデビュー記念日に出した{y}年のスペシャル曲。MVにはファンのメッセージがぎっしり。",
        "KO": "{ks} 데뷔 기념일에 낸 {y}년 스페셜 싱글, 뮤직비디오 가득 팬들의 메시지.",
        "DE": "Jubiläumssingle von {a} aus {y}, das Musikvideo voller Nachrichten der Fans."},
    "bside": {
        "TW": "藏在{a}{y}年專輯裡的寶藏歌，{g}編曲越聽越上頭。",
        "CN": "藏在{a}{y}年专辑里的宝藏歌，{g}编曲越听越上头。",
        "EN": "Hidden gem on {a}'s {y} album; the {g} arrangement grows on you with every play.",
        "JP": "{a}の{y}年のアルバムに眠る隠れた名曲。{g}のアレンジが聴くほどクセになる。",
        "KO": "{a}의 {y}년 앨범에 숨은 보석 같은 곡, 들을수록 빠져드는 {g} 편곡.",
        "DE": "Verstecktes Juwel auf dem {y}er Album von {a}, das {g}-Arrangement wächst mit jedem Hören."},
    "fan": {
        "TW": "{a}親自寫詞送給粉絲的歌，{y}年演唱會上全場大合唱。",
        "CN": "{a}亲自写词送给粉丝的歌，{y}年演唱会上全场大合唱。",
        "EN": "{a} wrote the lyrics for the fans themselves; the whole arena sang along in {y}.",
        "JP": "{a}が自ら作詞したファンソング。{y}年のコンサートでは会場中が大合唱。",
        "KO": "{ks} 직접 가사를 쓴 팬송, {y}년 콘서트에서 모두가 떼창했다.",
        "DE": "{a} schrieb den Text selbst für die Fans; {y} sang die ganze Halle mit."},
}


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
    seen_lines = set()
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
        for _attempt in range(20):  # no two songs with the same description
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
                des[lang] = {"line": line, "facts": facts}
            if des["EN"]["line"] not in seen_lines:
                break
            year, variant = rng.randint(g["debut"], 2024), rng.randint(0, 1)
        seen_lines.add(des["EN"]["line"])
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
