#!/usr/bin/env python3
"""Writes build/web/: the page, the game's code and the asset root in bundles a browser fetches as needed.

Every file the asset root's manifest lists goes into exactly one bundle. The title's bundles (its
pictures, sounds and texts, and the label face of a language) come first, before the game starts; the
others are fetched in the background, a screen's or a stage's files together, or the moment the game
asks for one of them. Pictures are made lighter for the download (pngquant, 256-colour palettes
without dithering that look the same at the game's scale; kept as they are where that does not save
much). Every file but index.html and sw.js carries a hash of its bytes in its name and the page names
the build it belongs to, so a browser's cache never mixes two builds and a new build is a new set of
names. Incremental: a staging folder keeps each processed picture with the hash of its source.

  web_pack.py --assets ROOT --stage DIR --code DIR --page app/web --out build/web [--page-html FILE]
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import urllib.parse
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

LANGUAGES = ("TW", "HK", "CN", "EN", "JP", "KO", "DE")
# The label face a language's texts are drawn with (as the game's font table chooses it).
FACE_OF = {"TW": "TC", "HK": "HK", "CN": "SC", "KO": "KR", "JP": "JP", "EN": "JP", "DE": "JP"}
SYSTEM_FONT = Path("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")
FONT_TARGET = "fonts/NotoSansCJK-Regular.ttc"
OWN_FONT = re.compile(r"^fonts/NotoSansCJK-([A-Z]{2})\.otf$")
# Recompressed pictures are kept only when they save at least this share of the bytes.
MIN_SAVING = 0.15
RECIPE = "pngquant --quality=80-100 --speed=3 --nofs --strip"  # part of each file's hash: a change redoes all
# The browser decodes WebP itself: each picture is also written as lossless WebP (-exact keeps even the
# colours under transparent pixels, so the pixels are the PNG's own, bit for bit) and travels so where
# that is lighter by this share.
WEBP = "cwebp -quiet -lossless -exact -z 6 -metadata none"
MIN_WEBP_SAVING = 0.05
# Only the quest pictures travel as WebP: the largest share of the bytes, one picture a board. The
# browser hands a picture over later than the game's own decoder reads a PNG, which a screen of many
# small pictures (the title, a quest grid) would feel.
WEBP_GROUPS = ("pics-",)
QUESTS_PER_STAGE = 30
# What the title shows whatever the language (its layout's pictures are read from the layout itself).
TITLE_FILES = ("images/BlackPage.png", "fonts/ARLRDBD_0.TTF", "sound/StartBtn.wav")
TITLE_FOLDERS = ("images/StartScene/", "images/MoreGameLayer/")
# Background order after the title: the way into play first, then the stages in turn, the rest last.
SCREEN_ORDER = ("animate", "StageScene", "QuestScene", "thumbs-1", "GameScene", "Feel", "sound", "pics-1",
                "music-GameScene1", "music-GameScene2")
ICONS = (("icon-192", 192, False), ("icon-512", 512, False), ("icon-maskable-512", 512, True),
         ("apple-touch-icon", 180, True))


def short_hash(data: bytes) -> str:
    return hashlib.sha256(data).hexdigest()[:12]


def sources(root: Path) -> dict[str, Path]:
    """What the game may load: the asset root's manifest (caches and stale files beside it stay out)."""
    listed = (root / "manifest.txt").read_text(encoding="utf-8").split("\n")
    found = {}
    for rel in filter(None, (line.strip() for line in listed)):
        path = root / rel
        if not path.is_file():
            sys.exit(f"web: {path} is in the manifest but not in the asset root; build the assets again")
        found[rel] = path
    if not any(OWN_FONT.match(rel) for rel in found):
        if not SYSTEM_FONT.exists():
            sys.exit(f"web: {SYSTEM_FONT} missing; install the Debian package fonts-noto-cjk")
        found[FONT_TARGET] = SYSTEM_FONT
    return found


def digest(path: Path, recipe: str) -> str:
    h = hashlib.sha1(recipe.encode())
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    return h.hexdigest()


def process(rel: str, src: Path, dst: Path, quantize: bool, webp: bool) -> None:
    dst.parent.mkdir(parents=True, exist_ok=True)
    tmp = dst.with_name(dst.name + ".tmp")
    done = False
    if quantize and rel.endswith(".png"):
        result = subprocess.run(
            RECIPE.split() + ["--force", "--output", str(tmp), str(src)], capture_output=True)
        # 98/99: the quality floor could not be met; the original is kept.
        if result.returncode == 0 and tmp.stat().st_size <= src.stat().st_size * (1 - MIN_SAVING):
            os.replace(tmp, dst)
            done = True
        tmp.unlink(missing_ok=True)
    if not done:
        shutil.copyfile(src, tmp)
        os.replace(tmp, dst)
    lighter = webp_of(dst)
    lighter.unlink(missing_ok=True)
    if webp and rel.endswith(".png"):
        made = lighter.with_name(lighter.name + ".tmp")
        result = subprocess.run(WEBP.split() + [str(dst), "-o", str(made)], capture_output=True)
        if result.returncode == 0 and made.stat().st_size <= dst.stat().st_size * (1 - MIN_WEBP_SAVING):
            os.replace(made, lighter)
        made.unlink(missing_ok=True)


def webp_of(staged: Path) -> Path:
    return staged.with_name(staged.name + ".webp")


def packed_bytes(staged: Path, webp: bool) -> bytes:
    """What travels for a staged file: its WebP where there is one and `webp` (the path stays *.png)."""
    lighter = webp_of(staged)
    return (lighter if webp and lighter.exists() else staged).read_bytes()


def language_of(rel: str) -> str | None:
    """The language a file belongs to: data/EN/..., title_EN.png, SettingEN.csb; None for every language."""
    parts = rel.split("/")
    if len(parts) > 2 and parts[0] == "data" and parts[1] in LANGUAGES:
        return parts[1]
    stem = parts[-1].rsplit(".", 1)[0]
    for code in LANGUAGES:
        if stem.endswith(code) and len(stem) > 2 and not stem[-3].isupper():
            return code
    return None


def stage_of_pictures(root: Path, wanted: dict[str, Path]) -> dict[str, int]:
    """Picture name -> the first stage whose quest shows it, over every language's picture table."""
    first: dict[str, int] = {}
    for code in LANGUAGES:
        table = f"data/{code}/PicRULData.csv"
        if table not in wanted:
            continue
        for line in wanted[table].read_text(encoding="utf-8").splitlines():
            cells = line.split(",")
            if len(cells) < 2 or not cells[0].strip().isdigit():
                continue
            name = cells[1].strip().rsplit("/", 1)[-1]
            stage = (int(cells[0]) - 1) // QUESTS_PER_STAGE + 1
            first[name] = min(first.get(name, stage), stage)
    return first


def title_files(root: Path, wanted: dict[str, Path]) -> dict[str | None, set[str]]:
    """The files the title screen reads: shared ones under None, each language's under its code."""
    title: dict[str | None, set[str]] = {None: set()}
    for rel in wanted:
        if rel in TITLE_FILES or rel.startswith(TITLE_FOLDERS):
            title.setdefault(language_of(rel), set()).add(rel)
    for code in LANGUAGES:
        layout = f"images/animate/index_{code}.csb"
        if layout not in wanted:
            continue
        title.setdefault(code, set()).add(layout)
        text = wanted[layout].read_text(encoding="utf-8")
        for rel in re.findall(r'"([^"]+\.(?:png|jpg|csb|wav|mp3|ttf|otf))"', text, re.IGNORECASE):
            if rel in wanted:
                title.setdefault(language_of(rel), set()).add(rel)
        title[code] |= {rel for rel in wanted if rel.startswith(f"data/{code}/")}
    return title


def group_of(rel: str, stages: dict[str, int]) -> str:
    """The bundle a file travels in when it is not the title's: a screen's folder or a stage's pictures."""
    parts = rel.split("/")
    code = language_of(rel)
    suffix = f"-{code}" if code else ""
    if OWN_FONT.match(rel):
        return "font-" + OWN_FONT.match(rel).group(1)
    if rel == FONT_TARGET:
        return "font-all"
    if parts[0] == "images" and parts[1] in ("QuestPic", "QuestThumb") and len(parts) == 3:
        kind = "pics" if parts[1] == "QuestPic" else "thumbs"
        return f"{kind}-{stages.get(parts[2], 99)}"
    if parts[0] == "images" and len(parts) > 2:
        return parts[1] + suffix
    if parts[0] == "music":
        return "music-" + parts[-1].rsplit(".", 1)[0]
    if parts[0] in ("sound", "data"):
        return parts[0] + suffix
    return "misc" + suffix


def background_rank(group: str) -> tuple:
    """Lower first: the screens on the way into play, then the stages in turn, then the rest."""
    base = re.sub(r"-(%s)$" % "|".join(LANGUAGES), "", group)
    if base in SCREEN_ORDER:
        return (0, SCREEN_ORDER.index(base))
    m = re.match(r"^(thumbs|pics)-(\d+)$", base)
    if m:
        return (1, int(m.group(2)), m.group(1) == "pics")
    return (2, base)


def write_if_new(path: Path, data: bytes) -> None:
    if path.exists() and path.stat().st_size == len(data) and path.read_bytes() == data:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_bytes(data)
    os.replace(tmp, path)


def render_icons(page: Path, stage: Path) -> dict[str, bytes]:
    svg = page / "icon.svg"
    out = {}
    for name, size, maskable in ICONS:
        target = stage / "icons" / f"{name}.png"
        target.parent.mkdir(parents=True, exist_ok=True)
        source = svg
        if maskable:
            # Launchers cut maskable icons to their own shape: the picture fills the square, no corners.
            source = stage / "icons" / "maskable.svg"
            source.write_text(svg.read_text(encoding="utf-8").replace('rx="96"', 'rx="0"'), encoding="utf-8")
        if not target.exists() or target.stat().st_mtime < svg.stat().st_mtime:
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(target), str(source)],
                           check=True)
        out[name] = target.read_bytes()
    return out


def self_test() -> int:
    """Which language and which bundle a file goes with, for names of every kind the asset root has."""
    stages = {"s_candy.png": 1, "g_drin.png": 3}
    cases = [
        ("images/animate/images/title_EN.png", "EN", "animate-EN"),
        ("images/animate/SettingDE.csb", "DE", "animate-DE"),
        ("images/animate/LoadinfPage2.csb", None, "animate"),
        ("images/MoreGameLayer/moregames_BtnKO.png", "KO", "MoreGameLayer-KO"),
        ("images/MoreGameLayer/ProjectAlder.png", None, "MoreGameLayer"),
        ("images/StageScene/StageBtn1.png", None, "StageScene"),
        ("images/QuestPic/s_candy.png", None, "pics-1"),
        ("images/QuestThumb/g_drin.png", None, "thumbs-3"),
        ("images/QuestPic/unlisted.png", None, "pics-99"),
        ("data/HK/QuestDataNormal.csv", "HK", "data-HK"),
        ("fonts/NotoSansCJK-KR.otf", None, "font-KR"),
        ("fonts/ARLRDBD_0.TTF", None, "misc"),
        ("music/GameScene1.mp3", None, "music-GameScene1"),
        ("sound/StartBtn.wav", None, "sound"),
        ("images/BlackPage.png", None, "misc"),
    ]
    failed = 0
    for rel, code, group in cases:
        got = (language_of(rel), group_of(rel, stages))
        if got != (code, group):
            print(f"web_pack self-test: {rel}: {got}, expected {(code, group)}")
            failed += 1
    order = sorted(["pics-2", "animate-EN", "thumbs-1", "Feel", "ShopPage", "pics-1", "StageScene"], key=background_rank)
    if order != ["animate-EN", "StageScene", "thumbs-1", "Feel", "pics-1", "pics-2", "ShopPage"]:
        print(f"web_pack self-test: background order {order}")
        failed += 1
    print(f"{len(cases) + 1 - failed} passed, {failed} failed")
    return 1 if failed else 0


def main() -> int:
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--assets", required=True, type=Path, help="the asset root")
    parser.add_argument("--stage", required=True, type=Path, help="staging folder (kept between runs)")
    parser.add_argument("--code", required=True, type=Path, help="where the linker wrote lumo.js and lumo.wasm")
    parser.add_argument("--page", required=True, type=Path, help="the page's sources (index.html, sw.js, icon.svg)")
    parser.add_argument("--out", required=True, type=Path, help="the folder to serve (build/web)")
    parser.add_argument("--page-html", type=Path,
                        help="the page to fill in (default: index.html of --page), e.g. one whose words "
                             "another step has written")
    args = parser.parse_args()
    if not (args.assets / "manifest.txt").exists():
        sys.exit(f"web: {args.assets} is no asset root (no manifest.txt); build the assets first")
    quantize = shutil.which("pngquant") is not None
    if not quantize:
        print("web: pngquant not found; pictures are packed as they are (install the Debian package pngquant)")
    webp = shutil.which("cwebp") is not None
    if not webp:
        print("web: cwebp not found; pictures travel as PNG (install the Debian package webp)")

    stage_files = args.stage / "files"
    index_path = args.stage / "index.json"
    try:
        index = json.loads(index_path.read_text())
    except (OSError, ValueError):
        index = {}
    wanted = sources(args.assets)
    with ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 2)) as pool:
        recipe = RECIPE + (WEBP if webp else "")
        hashes = dict(zip(wanted, pool.map(lambda path: digest(path, recipe), wanted.values())))
        todo = [rel for rel in wanted
                if index.get(rel) != hashes[rel] or not (stage_files / rel).exists()]
        list(pool.map(lambda rel: process(rel, wanted[rel], stage_files / rel, quantize, webp), todo))
    for rel in index:
        if rel not in wanted:
            (stage_files / rel).unlink(missing_ok=True)
            webp_of(stage_files / rel).unlink(missing_ok=True)
    args.stage.mkdir(parents=True, exist_ok=True)
    index_path.write_text(json.dumps({rel: hashes[rel] for rel in wanted}, indent=0, sort_keys=True))

    # Every file in one bundle: the title's first, then the groups.
    title = title_files(args.assets, wanted)
    stages = stage_of_pictures(args.assets, wanted)
    bundle_of: dict[str, str] = {}
    for code, files in title.items():
        for rel in files:
            bundle_of.setdefault(rel, "title" if code is None else f"title-{code}")
    for rel in wanted:
        bundle_of.setdefault(rel, group_of(rel, stages))
    members: dict[str, list[str]] = {}
    for rel in sorted(wanted):
        members.setdefault(bundle_of[rel], []).append(rel)

    out = args.out
    out.mkdir(parents=True, exist_ok=True)
    produced: set[str] = set()

    def emit(stem: str, ext: str, data: bytes) -> str:
        name = f"{stem}.{short_hash(data)}.{ext}"
        write_if_new(out / name, data)
        produced.add(name)
        return name

    bundles, files = [], {}
    for group in sorted(members, key=lambda g: (not g.startswith("title"), background_rank(g), g)):
        blob = bytearray()
        for rel in members[group]:
            data = packed_bytes(stage_files / rel, webp=group.startswith(WEBP_GROUPS))
            files[rel] = [len(bundles), len(blob), len(data)]
            blob += data
        code = next((c for c in LANGUAGES if group.endswith("-" + c)), None)
        face = group[5:] if group.startswith("font-") else None
        bundles.append({"name": emit(f"a/{group}", "bin", bytes(blob)), "size": len(blob), "group": group,
                        "lang": code, "face": face})
    boot = {}
    for code in LANGUAGES:
        wanted_groups = ["title", f"title-{code}", f"font-{FACE_OF[code]}", "font-all"]
        boot[code] = [i for i, b in enumerate(bundles) if b["group"] in wanted_groups]
    # Background order: the title's language decides; others' files come only when first needed.
    order = sorted(range(len(bundles)), key=lambda i: (background_rank(bundles[i]["group"]), i))
    asset_index = {"files": files, "bundles": bundles, "order": order,
                   "faces": FACE_OF}
    index_name = emit("files", "json", json.dumps(asset_index, separators=(",", ":")).encode())

    js = emit("lumo", "js", (args.code / "lumo.js").read_bytes())
    wasm = emit("lumo", "wasm", (args.code / "lumo.wasm").read_bytes())
    icons = {name: emit(f"icons/{name}", "png", data) for name, data in render_icons(args.page, args.stage).items()}
    manifest = {
        "id": "./",
        "name": "Lumo: K-pop picture quiz",
        "short_name": "Lumo",
        "description": "Spell the idol, the group or the song a picture shows.",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "background_color": "#1d1640",
        "theme_color": "#1d1640",
        "icons": [
            {"src": icons["icon-192"], "sizes": "192x192", "type": "image/png", "purpose": "any"},
            {"src": icons["icon-512"], "sizes": "512x512", "type": "image/png", "purpose": "any"},
            {"src": icons["icon-maskable-512"], "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
        ],
    }
    manifest_name = emit("manifest", "webmanifest", json.dumps(manifest, indent=1).encode())
    boot_sizes = {code: sum(bundles[i]["size"] for i in boot[code]) for code in LANGUAGES}
    # The page's own sources, and this packer that fills them in, are part of the build too: a change
    # to them alone is a new build.
    page_sources = b"".join(path.read_bytes() for path in (args.page_html or args.page / "index.html",
                                                           args.page / "sw.js", args.page / "icon.svg",
                                                           Path(__file__)))
    build_id = short_hash("\n".join(sorted(produced)).encode() + page_sources)
    build = {"id": build_id, "js": js, "wasm": wasm, "index": index_name, "manifest": manifest_name,
             "boot": {code: [bundles[i]["name"] for i in boot[code]] for code in LANGUAGES},
             "bootBytes": boot_sizes, "jsBytes": (out / js).stat().st_size,
             "wasmBytes": (out / wasm).stat().st_size, "indexBytes": (out / index_name).stat().st_size,
             "extras": [manifest_name, *icons.values()]}

    page = (args.page_html or args.page / "index.html").read_text(encoding="utf-8")
    page = (page.replace("{{BUILD}}", json.dumps(build, separators=(",", ":")))
                .replace("{{MANIFEST}}", manifest_name).replace("{{APPLE_ICON}}", icons["apple-touch-icon"])
                .replace("{{ICON_DATA}}", "data:image/svg+xml," + urllib.parse.quote(
                    " ".join((args.page / "icon.svg").read_text(encoding="utf-8").split()), safe=" =:/',;()-.")))
    write_if_new(out / "index.html", page.encode())
    worker = (args.page / "sw.js").read_text(encoding="utf-8").replace("{{BUILD_ID}}", build_id)
    write_if_new(out / "sw.js", worker.encode())
    produced |= {"index.html", "sw.js"}

    # What an earlier build left is no part of this one.
    for path in sorted(out.rglob("*"), reverse=True):
        rel = path.relative_to(out).as_posix()
        if path.is_file() and rel not in produced:
            path.unlink()
        elif path.is_dir() and not any(path.iterdir()):
            path.rmdir()
    total = sum((out / name).stat().st_size for name in produced)
    print(f"web: build {build_id}: {len(wanted)} asset files ({len(todo)} processed) in {len(bundles)} bundles, "
          f"{total / 1e6:.1f} MB in all; before the title {min(boot_sizes.values()) / 1e6:.2f} to "
          f"{max(boot_sizes.values()) / 1e6:.2f} MB of assets")
    return 0


if __name__ == "__main__":
    sys.exit(main())
