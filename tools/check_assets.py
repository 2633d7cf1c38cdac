#!/usr/bin/env python3
"""Checks a built asset root: manifest paths exist, layouts parse and hold the nodes the game looks
up, every image a layout names exists, and pictures have the sizes the style fixes. Exit 1 on any
problem. Usage: check_assets.py ASSET_ROOT"""
import json
import struct
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
STYLE = json.loads((REPO / "assets" / "src" / "style.json").read_text(encoding="utf-8"))
LANGS = STYLE["languages"]
KINDS = {"node", "sprite", "label"}

# layout file name ("{}": each language) -> node names the game finds in it; the content checker reads
# the same table
REQUIRED_NODES = {entry["layout"]: entry["nodes"] for entry in
                  json.loads((REPO / "tools" / "layout_nodes.json").read_text(encoding="utf-8"))["layouts"]}


def game_paths():
    """Every file the game loads by a fixed or composed name (quest pictures and data excluded)."""
    fixed = """BlackPage GameScene/AnsBgOff GameScene/AnsBgOn GameScene/AnsBgWrong GameScene/AskBtn
    GameScene/AskBtnPressed GameScene/BackBtn GameScene/BackBtnPressed GameScene/Bg GameScene/DesBtn
    GameScene/HintBtn GameScene/HintBtnPressed GameScene/MoneyBg GameScene/PassBtn GameScene/PassBtnPressed
    GameScene/QuestBg GameScene/VideoAdsBtn GameScene/VideoAdsBtnPressed StageScene/BackBtn
    StageScene/BackBtnPressed StageScene/ClearBar StageScene/ClearBarBg StageScene/LockMark StageScene/MoneyBg
    StageScene/StageBg QuestScene/BackBtn QuestScene/BackBtnPressed QuestScene/ClearMark QuestScene/MoneyBg
    QuestScene/StageBg StartScene/LogoPic ShopPage/ShopPage FreeCoinLayer/FreeCoinDlg FreeCoinLayer/MsgCloceBtn
    MoreGameLayer/ProjectAlder MoreGameLayer/ProjectBirch MoreGameLayer/ProjectMaple AchievementLayer/Bg
    AchievementLayer/Btn_esc2 AchievementLayer/Btn_esc2_click AchievementLayer/ClearBar
    AchievementLayer/ClearBarBg AchievementLayer/ClearBg animate/images/achievement_icon
    animate/images/setting/MusicOnBtn animate/images/setting/MusicOffBtn animate/images/setting/SoundOnBtn
    animate/images/setting/SoundOffBtn""".split()
    paths = [f"images/{p}.png" for p in fixed]
    paths += [f"images/ShopPage/Coin{n}Btn.png" for n in (300, 945, 1725, 3750, 13500, 60000)]
    for t in ("Like", "Share", "ProjectAlder", "ProjectBirch", "ProjectCedar", "ProjectHazel", "ProjectMaple"):
        paths += [f"images/FreeCoinLayer/Share/{t}Btn.png", f"images/FreeCoinLayer/Share/{t}Btn2.png"]
    stages = len(list((Path(__file__).resolve().parent.parent / "content").glob("stage*.json")))
    paths += [f"images/StageScene/StageBtn{n}.png" for n in range(1, stages + 1)]
    paths += [f"images/GameScene/SpecialMark/{n}.png" for n in range(18)]
    for code in ("TW", "CN", "EN", "KO", "JP"):
        paths += [f"images/animate/images/setting/{code}.png", f"images/animate/images/setting/{code}_Selected.png"]
    for lang in LANGS:
        paths += [f"images/ShopPage/ShopPageTitle_{lang}.png", f"images/ShopPage/CloseBtn{lang}.png",
                  f"images/FreeCoinLayer/Title{lang}.png", f"images/MoreGameLayer/moregames_Btn{lang}.png",
                  f"images/MoreGameLayer/share_Btn{lang}.png", f"images/AchievementLayer/Achievement_title_{lang}.png"]
        paths += [f"images/GameScene/{c}_{lang}.png" for c in ("artist", "group", "song")]
        for stem in ("Btn_Reward", "Btn_Reward30", "Btn_Reward60"):
            paths += [f"images/AchievementLayer/{stem}{state}_{lang}.png" for state in ("", "2", "_click")]
    paths += ["fonts/ARLRDBD_0.TTF", "music/GameScene1.mp3", "music/GameScene2.mp3"]
    paths += [f"sound/{n}.wav" for n in ("StageBtn", "StartBtn", "Wrong", "Hint", "ResultLayer", "AchievementBtn")]
    return paths


def png_size(path):
    head = path.read_bytes()[:24]
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return list(struct.unpack(">II", head[16:24]))


def walk(node, where, problems, names, images):
    if not isinstance(node, dict):
        problems.append(f"{where}: expected an object")
        return
    kind = node.get("kind", "node")
    if kind not in KINDS:
        problems.append(f"{where}.kind: unknown kind {kind!r}")
    if "name" in node:
        names.setdefault(node["name"], node)
    if kind == "sprite":
        if not isinstance(node.get("image"), str):
            problems.append(f"{where}: sprite without image")
        else:
            images.append(node["image"])
    for key in ("position", "anchor", "size"):
        v = node.get(key)
        if v is not None and not (isinstance(v, list) and len(v) == 2 and all(isinstance(x, (int, float)) for x in v)):
            problems.append(f"{where}.{key}: expected [x, y]")
    for i, child in enumerate(node.get("children", [])):
        walk(child, f"{where}.children[{i}]", problems, names, images)


def check_layout(root, rel, required, problems):
    try:
        doc = json.loads((root / rel).read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:
        problems.append(f"{rel}: {e}")
        return
    if doc.get("format") != "lumo-layout" or doc.get("version") != 1:
        problems.append(f"{rel}: not a lumo-layout version 1 document")
    names, images = {}, []
    walk(doc.get("root"), f"{rel}: root", problems, names, images)
    for name in required:
        if name not in names:
            problems.append(f"{rel}: node {name!r} missing")
    for name in ("info_panel", "infoUnlock_panel"):
        if name in names and names[name].get("kind", "node") != "node":
            problems.append(f"{rel}: {name} must be a plain node")
    for image in images:
        if not (root / image).is_file():
            problems.append(f"{rel}: image {image} missing")
    timeline = doc.get("timeline", {})
    if timeline.get("frames", 0) < 61:
        problems.append(f"{rel}: timeline shorter than 61 frames")
    for i, track in enumerate(timeline.get("tracks", [])):
        if track.get("node") not in names:
            problems.append(f"{rel}: timeline.tracks[{i}] animates unknown node {track.get('node')!r}")
        frames = [k.get("frame") for k in track.get("keys", [])]
        if frames != sorted(frames) or not frames:
            problems.append(f"{rel}: timeline.tracks[{i}] keys not in frame order")


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    root = Path(argv[1])
    problems = []
    manifest = root / "manifest.txt"
    paths = manifest.read_text(encoding="utf-8").split() if manifest.exists() else []
    if not paths:
        problems.append("manifest.txt missing or empty")
    for rel in paths:
        if not (root / rel).is_file():
            problems.append(f"{rel}: listed in the manifest but missing")
    listed = set(paths)
    for rel in game_paths():
        if rel not in listed or not (root / rel).is_file():
            problems.append(f"{rel}: the game loads it but it was not built")
    for pattern, required in REQUIRED_NODES.items():
        for rel in dict.fromkeys(pattern.format(lang) for lang in LANGS):  # once when no "{}"
            check_layout(root, "images/animate/" + rel, required, problems)
    for rel, size in STYLE["sizes"].items():
        path = root / rel
        if not path.is_file():
            problems.append(f"{rel}: missing")
        elif png_size(path) != size:
            problems.append(f"{rel}: size {png_size(path)}, expected {size}")
    for rel in paths:
        if rel.endswith(".png") and png_size(root / rel) is None and (root / rel).is_file():
            problems.append(f"{rel}: not a PNG")
    for rel in problems:
        print("check_assets:", rel)
    print(f"check_assets: {len(paths)} files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
