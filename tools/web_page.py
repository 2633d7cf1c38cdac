#!/usr/bin/env python3
"""Writes the game's web page: app/web/index.html with the page's own words filled in from the game's
table of our own texts (game/data/OwnTexts.h, the tables named kPage...), in all seven languages.

    web_page.py --template app/web/index.html --texts game/data/OwnTexts.h --out BUILD/web-page/index.html
    web_page.py --texts game/data/OwnTexts.h --print   the words as JSON (checks)

In the template, /*LUMO_PAGE_TEXTS*/ becomes a JSON object {key: {code: text}} (kPageLoading gives
"loading") and <!--LUMO_NOSCRIPT--> the no-JavaScript words, one paragraph a language.
"""
import argparse
import html
import json
import re
import sys
from pathlib import Path

CODES = ["TW", "HK", "CN", "EN", "JP", "KO", "DE"]
HTML_LANG = {"TW": "zh-Hant-TW", "HK": "zh-Hant-HK", "CN": "zh-Hans", "EN": "en", "JP": "ja", "KO": "ko", "DE": "de"}
TABLE = re.compile(r"inline constexpr MessageTable kPage(\w+) = \{(.*?)\n\};", re.S)
ROW = re.compile(r'\{"([A-Z]{2})",((?:\s*"(?:[^"\\\n]|\\.)*")+)\s*\}')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPES = {"n": "\n", '"': '"', "\\": "\\", "t": "\t"}


def unescape(literal: str) -> str:
    def one(m: re.Match) -> str:
        if m.group(1) not in ESCAPES:
            raise ValueError(f"escape \\{m.group(1)} is not handled")
        return ESCAPES[m.group(1)]

    return re.sub(r"\\(.)", one, literal)


def page_texts(header: Path) -> dict:
    texts = {}
    for name, body in TABLE.findall(header.read_text(encoding="utf-8")):
        key = name[0].lower() + name[1:]
        rows = {code: "".join(unescape(part) for part in LITERAL.findall(parts)) for code, parts in ROW.findall(body)}
        missing = [c for c in CODES if not rows.get(c)]
        if missing:
            sys.exit(f"{header}: kPage{name} has no text for {', '.join(missing)}")
        texts[key] = {c: rows[c] for c in CODES}
    for needed in ("loading", "needsJavaScript", "noWebAssembly", "stopped", "waitingForNetwork"):
        if needed not in texts:
            sys.exit(f"{header}: no table kPage{needed[0].upper() + needed[1:]}")
    return texts


def noscript(words: dict) -> str:
    seen, lines = set(), []
    for code in CODES:
        if words[code] in seen:
            continue
        seen.add(words[code])
        lines.append(f'<p lang="{HTML_LANG[code]}">{html.escape(words[code])}</p>')
    return "".join(lines)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--texts", type=Path, required=True)
    parser.add_argument("--template", type=Path)
    parser.add_argument("--out", type=Path)
    parser.add_argument("--print", action="store_true")
    args = parser.parse_args()
    texts = page_texts(args.texts)
    if args.print:
        print(json.dumps(texts, ensure_ascii=False, indent=1))
        return
    if not args.template or not args.out:
        sys.exit("web_page.py: --template and --out are needed (or --print)")
    page = args.template.read_text(encoding="utf-8")
    for marker in ("/*LUMO_PAGE_TEXTS*/", "<!--LUMO_NOSCRIPT-->"):
        if marker not in page:
            sys.exit(f"{args.template}: no {marker} to fill in")
    # "</" inside a script would end it early.
    script = json.dumps(texts, ensure_ascii=False).replace("</", "<\\/")
    page = page.replace("/*LUMO_PAGE_TEXTS*/", script).replace("<!--LUMO_NOSCRIPT-->",
                                                               noscript(texts["needsJavaScript"]))
    args.out.parent.mkdir(parents=True, exist_ok=True)
    if not args.out.exists() or args.out.read_text(encoding="utf-8") != page:
        args.out.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
