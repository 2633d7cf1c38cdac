"""Draws every picture the game loads (except the quest pictures) as SVG and renders it to PNG.

Words come from assets/src/texts.json, colours and sizes from assets/src/style.json, icons from
assets/src/icons/. Every text is fitted with Pango to its box, so no language is clipped.
"""
from pathlib import Path

from svgkit import (LANGS, LATIN_FACE, P, STYLE, TEXTS, face, fit_size, grey, icon, lingrad, render_all,
                    shade, svg, text, text_key)

W, H = 720, 1136
SIZES = STYLE["sizes"]
STAGE_COLORS = ["pink", "violet", "mint", "sky", "coral", "gold", "lilac", "pink"]


def size_of(path):
    return SIZES[path]


def rrect(x, y, w, h, r, fill, stroke=None, sw=0, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}"{s} {extra}/>'


def button(w, h, color, inner="", pressed=False, r=None, disabled=False, uid="b"):
    """A raised neon button filling a w x h picture (margins leave room for its shadow)."""
    if disabled:
        color = grey(color)
    if pressed:
        color = shade(color, 0.94)
    r = min(r if r is not None else STYLE["corner_radius"], (h - 14) / 2)
    bx, by, bw, bh = 5, 3 + (3 if pressed else 0), w - 10, h - 14
    grad = lingrad(f"g{uid}", [(0, shade(color, 1.28)), (0.55, color), (1, shade(color, 0.86))])
    body = (f'<g filter="url(#shadow)">'
            + rrect(bx, by + (2 if pressed else 5), bw, bh, r, shade(color, 0.58))
            + rrect(bx, by, bw, bh, r, f"url(#g{uid})")
            + "</g>"
            # the gloss is clipped to the face: on a round button its corners would poke out at the top
            + f'<g clip-path="url(#c{uid})">'
            + rrect(bx + 6, by + 4, bw - 12, bh * 0.36, r * 0.7, "#ffffff", extra='opacity="0.22"') + "</g>"
            + rrect(bx + 1, by + 1, bw - 2, bh - 2, r - 1, "none", "#ffffff", 2, 'opacity="0.35"'))
    dy = 3 if pressed else 0
    clip = f'<clipPath id="c{uid}">{rrect(bx + 2, by + 2, bw - 4, bh - 4, r - 2, "#000")}</clipPath>'
    return svg(w, h, body + f'<g transform="translate(0 {dy})">{inner}</g>', grad + clip)


def background(top_bar=True, uid="bg", deco=True):
    grad = lingrad(uid, [(0, "#2b1a5c"), (0.55, P["night"]), (1, "#120c2c")])
    beams = ""
    if deco:
        for x, c, o in ((120, P["pink"], 0.10), (600, P["mint"], 0.08), (360, P["violet"], 0.12)):
            beams += (f'<path d="M{x - 30} 0 L{x + 30} 0 L{x + 260} {H} L{x - 260} {H} Z" fill="{c}" '
                      f'opacity="{o}"/>')
        for i in range(26):  # a fixed scatter of sparkles; no randomness so a rebuild is identical
            x = (i * 137 + 53) % W
            y = (i * 263 + 91) % H
            r = 1.5 + (i % 3)
            beams += f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" opacity="{0.25 + (i % 4) * 0.1:.2f}"/>'
        beams += (f'<ellipse cx="360" cy="{H + 40}" rx="460" ry="170" fill="{P["violet"]}" opacity="0.25"/>')
    bar = ""
    if top_bar:
        bar = (f'<rect x="0" y="0" width="{W}" height="93" fill="#140e30" opacity="0.92"/>'
               f'<rect x="0" y="91" width="{W}" height="4" fill="{P["pink"]}" filter="url(#glow)"/>')
    return svg(W, H, f'<rect width="{W}" height="{H}" fill="url(#{uid})"/>' + beams + bar, grad)


def round_btn(size, color, icon_name, pressed=False, icon_color="#ffffff", uid="r"):
    return button(size, size, color, icon(icon_name, size / 2, size / 2 - 5, size * 0.46, icon_color),
                  pressed=pressed, r=(size - 14) / 2, uid=uid)


def money_bg():
    w, h = size_of("images/GameScene/MoneyBg.png")
    body = (f'<g filter="url(#shadow)">{rrect(4, 4, w - 8, h - 12, (h - 12) / 2, "#140e30", P["pink"], 3)}</g>'
            + icon("coin", 30, h / 2 - 2, 40)
            + f'<circle cx="{w - 24}" cy="{h / 2 - 2}" r="13" fill="{P["mint"]}"/>'
            + f'<path d="M{w - 31} {h / 2 - 2} H{w - 17} M{w - 24} {h / 2 - 9} V{h / 2 + 5}" stroke="#ffffff" '
              f'stroke-width="4" stroke-linecap="round"/>')
    return svg(w, h, body)


def board_images(items):
    for scene in ("GameScene", "StageScene", "QuestScene"):
        items[f"images/{scene}/BackBtn.png"] = round_btn(72, P["violet"], "back", uid="back")
        items[f"images/{scene}/BackBtnPressed.png"] = round_btn(72, P["violet"], "back", True, uid="back")
        items[f"images/{scene}/MoneyBg.png"] = money_bg()
    for name, color, ic in (("Hint", P["gold"], "bulb"), ("Pass", P["mint"], "skip"),
                            ("Ask", P["sky"], "ask"), ("VideoAds", P["pink"], "video"),
                            ("Des", P["lilac"], "info")):
        for suffix, pressed in (("", False), ("Pressed", True)):
            items[f"images/GameScene/{name}Btn{suffix}.png"] = button(
                100, 90, color, icon(ic, 50, 39, 50, "#ffffff"), pressed=pressed, r=22, uid=name)
    items.pop("images/GameScene/DesBtnPressed.png")  # preloaded only, never pressed

    for name, fill, edge in (("AnsBgOff", "#2a1d5e", P["lilac"]), ("AnsBgOn", "#5a34b8", P["pink"]),
                             ("AnsBgWrong", P["wrong"], "#ffb0b8")):
        body = (f'<g filter="url(#shadow)">{rrect(4, 3, 56, 58, 12, fill, edge, 3)}</g>'
                + rrect(10, 8, 44, 14, 7, "#ffffff", extra='opacity="0.12"'))
        items[f"images/GameScene/{name}.png"] = svg(64, 68, body)
    tile = lingrad("tile", [(0, "#ffffff"), (1, P["cream"])])
    body = (f'<g filter="url(#shadow)">{rrect(5, 7, 78, 64, 14, "#d9c8f5")}'
            f'{rrect(5, 3, 78, 64, 14, "url(#tile)")}</g>'
            + rrect(6, 4, 76, 62, 13, "none", "#ffffff", 2))
    items["images/GameScene/QuestBg.png"] = svg(88, 80, body, tile)

    items["images/GameScene/Bg.png"] = game_bg()
    items["images/StageScene/StageBg.png"] = background(uid="s")
    items["images/QuestScene/StageBg.png"] = background(uid="q")

    marks = ["_", "、", "・", "＆", "：", "．", "－", "@S", "。", "…", "，", "？", "！", "／", "@", "～", "@T", "@M"]
    for n, mark in enumerate(marks):
        if mark == "_":
            body = rrect(10, 42, 40, 7, 3.5, "#ffffff")
        elif mark in ("@S", "@T", "@M"):
            body = icon({"@S": "star", "@T": "heart", "@M": "note"}[mark], 30, 30, 42, "#ffffff")
        else:
            body = text(mark, 30, 30, 52, 52, "JP", 44, "#ffffff", 700)
        items[f"images/GameScene/SpecialMark/{n}.png"] = svg(60, 60, f'<g filter="url(#shadow)">{body}</g>')

    for lang in LANGS:
        for cat, ic in (("artist", "mic"), ("group", "people"), ("song", "note")):
            color = STYLE["category"][cat]
            body = (f'<g filter="url(#shadow)">{rrect(4, 3, 212, 44, 22, color, "#ffffff", 2)}</g>'
                    + icon(ic, 30, 25, 26, "#ffffff")
                    + text(text_key(cat, lang), 122, 25, 150, 34, lang, 28, "#ffffff", 900))
            items[f"images/GameScene/{cat}_{lang}.png"] = svg(220, 56, body)


def game_bg():
    base = background(uid="gb")
    # frame behind the quest picture (480 x 420 at 361, 772), answer strip and tile tray; a full row
    # of ten answer slots spans x 13..707, so the strip reaches a little beyond it
    frame_y = H - 772 - 210
    extra = (f'<g filter="url(#shadow)">'
             + rrect(361 - 252, frame_y - 12, 504, 444, 26, "#140e30", P["pink"], 4)
             + rrect(5, H - 560, 710, 150, 16, "#1a1242", P["violet"], 2)
             + rrect(5, H - 395, 710, 290, 28, "#2c1f66", P["lilac"], 2)
             + "</g>")
    return base.replace("</svg>", extra + "</svg>")


def stage_count():
    # One stage button per stage of the content master.
    return len(list((Path(__file__).resolve().parent.parent / "content").glob("stage*.json")))


def stage_button(n):
    """The SVG of images/StageScene/StageBtn<n>.png: stage n's number on its colour (also used by
    tools/gen_large_pack.py for the stages a large pack adds)."""
    c = P[STAGE_COLORS[(n - 1) % len(STAGE_COLORS)]]
    w, h = 640, 140
    grad = lingrad(f"st{n}", [(0, shade(c, 0.62)), (1, shade(c, 0.32))], vertical=False)
    # The number's badge: a circle up to two digits, a pill as wide as the number beyond (a large
    # pack's 1000 stays as big as a 10). The right end of the row is left to the lock and the count.
    digits = len(str(n))
    badge_w = 48 if digits <= 2 else 48 + 17 * (digits - 2)
    badge = (f'<circle cx="64" cy="46" r="24" fill="{c}"/>' if digits <= 2 else
             rrect(64 - badge_w / 2, 22, badge_w, 48, 24, c))
    body = (f'<g filter="url(#shadow)">{rrect(4, 4, w - 8, h - 14, 28, f"url(#st{n})", c, 3)}</g>'
            + rrect(10, 9, w - 20, 36, 18, "#ffffff", extra='opacity="0.10"')
            + badge
            + text(str(n), 64, 46, badge_w - 14, 34, family=LATIN_FACE, size=30, weight=700)
            + icon("note", 150, 40, 26, "#ffffff").replace("<g ", '<g opacity="0.35" ', 1))
    return svg(w, h, body, grad)


def stage_images(items):
    for n in range(1, stage_count() + 1):
        items[f"images/StageScene/StageBtn{n}.png"] = stage_button(n)
    for scene, (w, h) in (("StageScene", (470, 18)), ("AchievementLayer", (310, 16))):
        bar = lingrad("bar", [(0, P["pink"]), (1, P["gold"])], vertical=False)
        items[f"images/{scene}/ClearBarBg.png"] = svg(w, h, rrect(0, 0, w, h, h / 2, "#0c0822", "#ffffff30", 1))
        items[f"images/{scene}/ClearBar.png"] = svg(w, h, rrect(0, 0, w, h, h / 2, "url(#bar)")
                                                    + rrect(3, 2, w - 6, h / 3, h / 6, "#ffffff", extra='opacity="0.4"'),
                                                    bar)
    items["images/StageScene/LockMark.png"] = svg(56, 64, f'<g filter="url(#shadow)">'
                                                          f'{icon("lock", 28, 30, 54)}</g>')
    stamp = (f'<g transform="rotate(-12 45 45)" filter="url(#shadow)">'
             f'<circle cx="45" cy="43" r="37" fill="{P["mint"]}" stroke="#ffffff" stroke-width="4"/>'
             + icon("check", 45, 36, 36, "#ffffff")
             + text("CLEAR", 45, 60, 40, 11, family=LATIN_FACE, size=11, weight=700) + "</g>")
    items["images/QuestScene/ClearMark.png"] = svg(90, 90, stamp)


def title_ribbon(w, h, label, lang, color):
    body = (f'<g filter="url(#shadow)">'
            f'<path d="M6 {h * 0.3} L30 {h * 0.3} L30 {h - 12} L6 {h - 12} L18 {h * 0.62} Z" fill="{shade(color, 0.6)}"/>'
            f'<path d="M{w - 6} {h * 0.3} L{w - 30} {h * 0.3} L{w - 30} {h - 12} L{w - 6} {h - 12} L{w - 18} {h * 0.62} Z" '
            f'fill="{shade(color, 0.6)}"/>'
            + rrect(22, 4, w - 44, h - 18, (h - 18) / 2, color, "#ffffff", 3) + "</g>"
            + text(label, w / 2, (h - 14) / 2, w - 100, h - 34, lang, 44, "#ffffff", 900,
                   stroke=shade(color, 0.5), stroke_w=3))
    return svg(w, h, body)


def word_button(w, h, color, label, lang, pressed=False, ic=None, size=40, disabled=False, uid="w"):
    cy = (h - 14) / 2 + 2
    inner = ""
    x0 = 24
    if ic:
        inner += icon(ic, 24 + (h - 14) * 0.32, cy, (h - 14) * 0.56, "#ffffff")
        x0 = 24 + (h - 14) * 0.64 + 8  # a little air between the icon and a long word
    tw = w - x0 - 26
    inner += text(label, x0 + tw / 2, cy, tw, h - 40, lang, size, "#ffffff", 900,
                  stroke=shade(color, 0.55), stroke_w=2)
    return button(w, h, color, inner, pressed=pressed, disabled=disabled, uid=uid)


def shop_images(items):
    # The whole screen: the panel in the middle, a veil (as BlackPage's) around it, so the panel's
    # button takes every tap outside the packs.
    w, h = size_of("images/ShopPage/ShopPage.png")
    pw, ph = 620, 880
    grad = lingrad("shop", [(0, P["plum"]), (1, P["night"])])
    # no inner well: the dialog's first coin row starts just under the top edge and would straddle it
    panel = f'<g filter="url(#shadow)">{rrect(8, 8, pw - 16, ph - 22, 36, "url(#shop)", P["pink"], 4)}</g>'
    body = (f'<rect width="{w}" height="{h}" fill="#000000" opacity="0.55"/>'
            f'<g transform="translate({(w - pw) / 2:g} {(h - ph) / 2:g})">{panel}</g>')
    items["images/ShopPage/ShopPage.png"] = svg(w, h, body, grad)
    for amount in (300, 945, 1725, 3750, 13500, 60000):
        price = TEXTS["prices"][str(amount)]
        bw, bh = size_of("images/ShopPage/Coin300Btn.png")
        coins = min(4, 1 + len(str(amount)) - 3)
        inner = "".join(icon("coin", 48 + i * 9, 41 - i * 5, 50) for i in range(coins))
        inner += text(f"{amount:,}", 190, 43, 170, 50, family=LATIN_FACE, size=42, weight=700,
                      stroke=shade(P["violet"], 0.5), stroke_w=2)
        inner += (rrect(bw - 136, 18, 112, 50, 25, P["gold"], "#ffffff", 2)
                  + text(price, bw - 80, 43, 96, 36, "EN", 28, P["ink"], 900))
        items[f"images/ShopPage/Coin{amount}Btn.png"] = button(bw, bh, P["violet"], inner, uid="c")
    for lang in LANGS:
        items[f"images/ShopPage/ShopPageTitle_{lang}.png"] = title_ribbon(420, 100, text_key("shop_title", lang),
                                                                          lang, P["pink"])
        items[f"images/ShopPage/CloseBtn{lang}.png"] = word_button(260, 86, P["pink"], text_key("close", lang), lang)


def free_coin_images(items):
    # The dialog's background is its only touch shield: screen-sized, a dimmed page around the panel,
    # so nothing of the start screen shows or reacts around it.
    W, H = size_of("images/FreeCoinLayer/FreeCoinDlg.png")
    w, h = 640, 1040
    body = (f'<rect width="{W}" height="{H}" fill="#000000" opacity="0.55"/>'
            + f'<g transform="translate({(W - w) // 2},{(H - h) // 2})">'
            + f'<g filter="url(#shadow)">{rrect(8, 8, w - 16, h - 22, 40, P["cream"], P["pink"], 6)}</g>'
            + rrect(8, 8, w - 16, 96, 40, P["plum"])
            + f'<rect x="8" y="70" width="{w - 16}" height="34" fill="{P["plum"]}"/></g>')
    items["images/FreeCoinLayer/FreeCoinDlg.png"] = svg(W, H, body)
    items["images/FreeCoinLayer/MsgCloceBtn.png"] = round_btn(72, P["pink"], "close", uid="x")
    bw, bh = size_of("images/FreeCoinLayer/Share/LikeBtn.png")
    rows = [("LikeBtn", "thumb", P["sky"], 150), ("ShareBtn", "share", P["mint"], 50),
            ("ProjectAlderBtn", "leaf", "#f08a3c", 150), ("ProjectBirchBtn", "leaf", "#e8d070", 150),
            ("ProjectCedarBtn", "leaf", "#4aa86a", 150), ("ProjectHazelBtn", "leaf", "#b07a4a", 150),
            ("ProjectMapleBtn", "leaf", "#e84a5a", 150)]
    for name, ic, color, reward in rows:
        for suffix, disabled in (("", False), ("2", True)):
            c = grey(color) if disabled else color
            # the right part stays a plain light face: the game writes the action word there, centred
            # 165 units right of the screen's middle; the width leaves room for the longest word
            body = (f'<g filter="url(#shadow)">{rrect(4, 3, bw - 8, bh - 12, 26, "#ffffff", c, 4)}</g>'
                    + rrect(4, 3, 120, bh - 12, 26, c)
                    + f'<rect x="90" y="3" width="34" height="{bh - 12}" fill="{c}"/>'
                    + (icon(ic, 62, (bh - 12) / 2 + 3, 52, "#ffffff") if not name.startswith("Project") else
                       icon(ic, 62, 34, 40, "#ffffff")
                       + text(name[7:-3], 62, 70, 100, 20, family=LATIN_FACE, size=18, weight=700))
                    + icon("coin", 150, (bh - 12) / 2 + 3, 32)
                    + text(f"+{reward}", 200, (bh - 12) / 2 + 3, 72, 34, family=LATIN_FACE, size=30,
                           fill=shade(c, 0.6), weight=700))
            items[f"images/FreeCoinLayer/Share/{name}{suffix}.png"] = svg(bw, bh, body)
    for lang in LANGS:
        items[f"images/FreeCoinLayer/Title{lang}.png"] = title_ribbon(380, 92, text_key("free_title", lang),
                                                                      lang, P["pink"])


def two_lines(label):
    """A label for a small tile, broken at the space or hyphen that gives the most even two lines."""
    cuts = [i for i, c in enumerate(label) if c in " -"]
    if not cuts:
        return label
    i = min(cuts, key=lambda i: max(i, len(label) - i - 1))
    keep = 1 if label[i] == "-" else 0
    return label[:i + keep] + "\n" + label[i + 1:]


def tile_labels(labels, lang):
    """One line each while all stay readable (18 px or more in a 100 px box), else two lines each, so
    the tiles side by side match."""
    if all(fit_size([label], face(lang), 100, 34, 22, 900) >= 18 for label in labels):
        return labels
    return [two_lines(label) for label in labels]


def app_icon(name, color, letter):
    s = 125
    grad = lingrad("ai", [(0, shade(color, 1.25)), (1, shade(color, 0.7))])
    body = (f'<g filter="url(#shadow)">{rrect(6, 4, s - 12, s - 14, 26, "url(#ai)", "#ffffff", 3)}</g>'
            + icon("leaf", s / 2, 50, 58, "#ffffff")
            + text(letter, s / 2, 96, 100, 22, family=LATIN_FACE, size=20, weight=700))
    return svg(s, s, body, grad)


def more_game_images(items):
    for name, color in (("Alder", "#f08a3c"), ("Birch", "#d8b840"), ("Maple", "#e84a5a")):
        items[f"images/MoreGameLayer/Project{name}.png"] = app_icon(name, color, name)
    for lang in LANGS:
        labels = dict(zip(("more_games", "free_coins"),
                          tile_labels([text_key("more_games", lang), text_key("free_coins", lang)], lang)))
        for key, ic, color, stem in (("more_games", "grid", P["violet"], "moregames_Btn"),
                                     ("free_coins", "coin", P["pink"], "share_Btn")):
            s = 125
            grad = lingrad("mg", [(0, shade(color, 1.25)), (1, shade(color, 0.7))])
            body = (f'<g filter="url(#shadow)">{rrect(6, 4, s - 12, s - 14, 26, "url(#mg)", "#ffffff", 3)}</g>'
                    + icon(ic, s / 2, 44, 50, "#ffffff")
                    + text(labels[key],
                           s / 2, 90, 100, 34, lang, 22, "#ffffff", 900, gap=1.05))
            items[f"images/MoreGameLayer/{stem}{lang}.png"] = svg(s, s, body, grad)


def achievement_images(items):
    items["images/AchievementLayer/Bg.png"] = background(uid="ab")
    w, h = size_of("images/AchievementLayer/ClearBg.png")
    grad = lingrad("row", [(0, "#3b2a7a"), (1, "#281b5c")])
    # bottom strip: light, because the game draws the count in dark brown over it
    body = (f'<g filter="url(#shadow)">{rrect(4, 3, w - 8, h - 12, 24, "url(#row)", P["lilac"], 2)}</g>'
            + rrect(22, 94, 470, 32, 16, P["cream"]))
    items["images/AchievementLayer/ClearBg.png"] = svg(w, h, body, grad)
    items["images/AchievementLayer/Btn_esc2.png"] = round_btn(72, P["pink"], "close", uid="e")
    items["images/AchievementLayer/Btn_esc2_click.png"] = round_btn(72, P["pink"], "close", True, uid="e")
    bw, bh = size_of("images/AchievementLayer/Btn_Reward_EN.png")
    for lang in LANGS:
        items[f"images/AchievementLayer/Achievement_title_{lang}.png"] = title_ribbon(
            400, 96, text_key("achievements", lang), lang, P["violet"])
        for stem, amount in (("Btn_Reward", 100), ("Btn_Reward30", 30), ("Btn_Reward60", 60)):
            for state, kw in (("", {}), ("2", {}), ("_click", {"pressed": True})):
                color = P["gold"] if amount == 100 else P["mint"] if amount == 30 else P["coral"]
                if state == "2":
                    # a darker grey than other disabled buttons: the white amount and word stay readable
                    color = shade(grey(color), 0.62)
                edge = shade(color, 0.45)
                inner = (icon("coin", 32, 27, 30)
                         + text(str(amount), 88, 27, 80, 30, family=LATIN_FACE, size=28, weight=700,
                                stroke=edge, stroke_w=2)
                         + text(text_key("claim", lang), bw / 2, 54, bw - 30, 24, lang, 22, "#ffffff", 900,
                                stroke=edge, stroke_w=2))
                items[f"images/AchievementLayer/{stem}{state}_{lang}.png"] = button(bw, bh, color, inner, r=20,
                                                                                    uid="rw", **kw)


def logo_pic():
    grad = lingrad("lg", [(0, "#1a1038"), (1, "#0a0618")])
    cx, cy = 360, 500
    rings = "".join(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{c}" stroke-width="6" '
                    f'opacity="{o}" filter="url(#glow)"/>'
                    for r, c, o in ((150, P["pink"], 0.9), (120, P["violet"], 0.8), (90, P["mint"], 0.8)))
    bars = "".join(rrect(cx - 54 + i * 24, cy - hh / 2, 14, hh, 7, "#ffffff")
                   for i, hh in enumerate((40, 80, 110, 70, 30)))
    body = (f'<rect width="{W}" height="{H}" fill="url(#lg)"/>' + rings + bars
            + text(TEXTS["studio"], 360, 760, 600, 60, family=LATIN_FACE, size=48, weight=700, glow=True)
            + text("presents", 360, 830, 300, 40, family=LATIN_FACE, size=28, fill=P["lilac"], weight=400))
    return svg(W, H, body, grad)


def lumo_logo(lang, w=640, h=360):
    grad = lingrad("lumo", [(0, "#ffffff"), (0.5, "#ffc0de"), (1, P["pink"])])
    body = (icon("note", 96, 90, 80, P["mint"], shadow=True)
            + icon("star", 560, 70, 54, P["gold"], shadow=True)
            + icon("heart", 548, 214, 40, P["pink"], shadow=True)
            + f'<g filter="url(#glow)">'
            + text("Lumo", w / 2, 150, 460, 200, family=LATIN_FACE, size=190, fill="url(#lumo)", weight=700,
                   stroke=P["violet"], stroke_w=8)
            + "</g>"
            + rrect(60, 262, w - 120, 70, 35, P["plum"], P["mint"], 3, 'filter="url(#shadow)"')
            + text(text_key("subtitle", lang), w / 2, 297, w - 180, 46, lang, 40, "#ffffff", 900))
    return svg(w, h, body, grad)


def animate_images(items):
    A = "images/animate/images/"
    items["images/StartScene/LogoPic.png"] = logo_pic()
    items["images/BlackPage.png"] = svg(W, H, f'<rect width="{W}" height="{H}" fill="#000000" opacity="0.55"/>')
    items[A + "achievement_icon.png"] = svg(80, 80, f'<g filter="url(#shadow)">'
                                                    f'<circle cx="40" cy="38" r="34" fill="{P["plum"]}" '
                                                    f'stroke="{P["gold"]}" stroke-width="3"/></g>'
                                                    + icon("trophy", 40, 38, 46))
    items[A + "badge.png"] = svg(34, 34, f'<circle cx="17" cy="17" r="15" fill="{P["wrong"]}" stroke="#ffffff" '
                                         f'stroke-width="3"/>' + text("!", 17, 17, 20, 20, "EN", 20, "#ffffff", 900))
    items[A + "start_bg.png"] = background(top_bar=False, uid="sb")
    items[A + "progress_pill.png"] = svg(260, 60, f'<g filter="url(#shadow)">'
                                                  f'{rrect(4, 3, 252, 46, 23, P["cream"], P["pink"], 3)}</g>')
    items[A + "setting_btn.png"] = round_btn(90, P["violet"], "gear", uid="gear")
    # settings
    S = A + "setting/"
    for name, ic, on in (("MusicOnBtn", "note", True), ("MusicOffBtn", "note", False),
                         ("SoundOnBtn", "speaker", True), ("SoundOffBtn", "speaker", False)):
        inner = icon(ic, 60, 55, 56, "#ffffff")
        if not on:
            inner += '<path d="M28 24 L92 86" stroke="#ffffff" stroke-width="10" stroke-linecap="round"/>'
            inner += f'<path d="M28 24 L92 86" stroke="{P["wrong"]}" stroke-width="5" stroke-linecap="round"/>'
        items[S + name + ".png"] = button(120, 120, P["mint"] if on else "#6f6690", inner, r=53, uid="m")
    for code, name in TEXTS["language_names"].items():
        lw, lh = size_of(S + "TW.png")
        for suffix, color in (("", "#4a3a86"), ("_Selected", P["pink"])):
            inner = text(name, lw / 2, (lh - 14) / 2, lw - 60, lh - 40, code, 34, "#ffffff", 900)
            if suffix:
                inner += icon("check", 30, (lh - 14) / 2, 26, "#ffffff")
            items[S + code + suffix + ".png"] = button(lw, lh, color, inner, uid="l")
    grad = lingrad("sp", [(0, P["plum"]), (1, P["night"])])
    items[A + "setting_panel.png"] = svg(600, 760, f'<g filter="url(#shadow)">'
                                                   f'{rrect(8, 8, 584, 738, 40, "url(#sp)", P["mint"], 4)}</g>', grad)
    items[A + "close_btn.png"] = round_btn(76, P["pink"], "close", uid="cl")
    # result, confirmation and unlock panels
    grad = lingrad("rp", [(0, P["plum"]), (1, P["night"])])
    # wide enough for the longest two-line description at the game's font size, drawn at its size so
    # the corners stay round
    items[A + "result_panel.png"] = svg(716, 600, f'<g filter="url(#shadow)">'
                                                  f'{rrect(8, 8, 700, 578, 40, "url(#rp)", P["pink"], 4)}</g>'
                                                  + rrect(38, 186, 640, 168, 24, "#0c0822", extra='opacity="0.8"'),
                                        grad)
    items[A + "coin_add5.png"] = svg(170, 70, f'<g filter="url(#shadow)">{rrect(4, 4, 162, 56, 28, P["gold"], "#ffffff", 3)}</g>'
                                              + icon("coin", 38, 32, 42)
                                              + text("+5", 108, 32, 80, 40, family=LATIN_FACE, size=36, fill=P["ink"],
                                                     weight=700))
    items[A + "light_panel.png"] = svg(580, 420, f'<g filter="url(#shadow)">'
                                                 f'{rrect(8, 8, 564, 398, 36, P["cream"], P["violet"], 5)}</g>'
                                                 + rrect(8, 8, 564, 20, 10, P["violet"]))
    # no medallion on the top edge: the title ribbon sits there and would hide all but its rim
    items[A + "unlock_panel.png"] = svg(580, 360, f'<g filter="url(#shadow)">'
                                                  f'{rrect(8, 30, 564, 316, 36, P["cream"], P["mint"], 5)}</g>')
    # loading animation pieces
    items[A + "record.png"] = svg(220, 220, f'<g filter="url(#shadow)">{icon("record", 110, 106, 200)}</g>')
    for i, c in enumerate((P["pink"], P["mint"], P["gold"])):
        items[A + f"note{i}.png"] = svg(64, 64, icon("note", 32, 30, 54, c, shadow=True))
        items[A + f"dot{i}.png"] = svg(28, 28, f'<circle cx="14" cy="14" r="11" fill="{c}"/>')
    for lang in LANGS:
        items[A + f"title_{lang}.png"] = lumo_logo(lang)
        items[A + f"play_{lang}.png"] = word_button(420, 120, P["pink"], text_key("play", lang), lang, ic="play",
                                                    size=52, uid="p")
        items[A + f"invite_{lang}.png"] = word_button(420, 100, P["violet"], text_key("invite", lang), lang,
                                                      ic="people", size=38, uid="i")
        items[A + f"fb_{lang}.png"] = word_button(420, 100, "#3b5bdb", text_key("facebook", lang), lang, size=36)
        items[A + f"guest_{lang}.png"] = word_button(420, 100, "#6f6690", text_key("guest", lang), lang, size=36)
        items[A + f"back_{lang}.png"] = word_button(250, 96, P["violet"], text_key("back", lang), lang, ic="back",
                                                    size=38, uid="bk")
        items[A + f"next_{lang}.png"] = word_button(250, 96, P["pink"], text_key("next", lang), lang, ic="play",
                                                    size=38, uid="nx")
        items[A + f"yes_{lang}.png"] = word_button(220, 90, P["mint"], text_key("yes", lang), lang, size=38, uid="y")
        items[A + f"no_{lang}.png"] = word_button(220, 90, "#8a7fb0", text_key("no", lang), lang, size=38, uid="n")
        items[A + f"correct_{lang}.png"] = title_ribbon(440, 104, text_key("correct", lang), lang, P["pink"])
        items[A + f"unlocked_{lang}.png"] = title_ribbon(400, 92, text_key("unlocked", lang), lang, P["mint"])
        items[A + f"settings_title_{lang}.png"] = title_ribbon(400, 96, text_key("settings", lang), lang, P["violet"])
        for key in ("music", "sound", "language"):
            items[A + f"{key}_label_{lang}.png"] = svg(240, 56, text(text_key(key, lang), 120, 28, 230, 46, lang, 36,
                                                                     "#ffffff", 900))
        items[A + f"loading_{lang}.png"] = svg(360, 70, text(text_key("loading", lang), 180, 35, 340, 56, lang, 44,
                                                             "#ffffff", 900, glow=True))


def feel_images(items):
    """Feedback pieces drawn over the screens: a flying coin, a sparkle, row notes, the coin-shop
    offer and the stage-complete banner."""
    items["images/Feel/Coin.png"] = svg(48, 48, icon("coin", 24, 24, 44, shadow=True))
    star = ("M20 2 L24 15 L38 20 L24 25 L20 38 L16 25 L2 20 L16 15 Z")
    items["images/Feel/Sparkle.png"] = svg(40, 40, f'<path d="{star}" fill="{P["gold"]}" stroke="#ffffff" '
                                                   f'stroke-width="2" filter="url(#glow)"/>')
    notes = (("Claimed", "note_claimed", "#6f6690", "check"), ("Tomorrow", "note_tomorrow", "#6f6690", None))
    for lang in LANGS:
        for name, key, color, ic in notes:
            w, h = 230, 50
            x0 = 18
            body = rrect(2, 2, w - 4, h - 4, (h - 4) / 2, color, "#ffffff", 2)
            if ic:
                body += icon(ic, 28, h / 2, 24, "#ffffff")
                x0 = 44
            body += text(text_key(key, lang), x0 + (w - x0 - 14) / 2, h / 2, w - x0 - 14, h - 16, lang, 24,
                         "#ffffff", 900)
            items[f"images/Feel/Note{name}_{lang}.png"] = svg(w, h, body)
        for suffix, pressed in (("", False), ("Pressed", True)):
            items[f"images/Feel/GetCoins{suffix}_{lang}.png"] = word_button(
                210, 70, P["gold"], text_key("get_coins", lang), lang, pressed=pressed, ic="coin", size=28,
                uid="gc")
        items[f"images/Feel/StageComplete_{lang}.png"] = title_ribbon(520, 110, text_key("stage_complete", lang),
                                                                      lang, P["gold"])


def build(out_dir, repo):
    items = {}
    board_images(items)
    stage_images(items)
    shop_images(items)
    free_coin_images(items)
    more_game_images(items)
    achievement_images(items)
    animate_images(items)
    feel_images(items)
    return render_all(out_dir, items)
