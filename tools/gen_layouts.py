"""Writes the .csb layouts (docs/layout-format.md) from the templates in assets/src/layouts/.

A template holds "output" (the asset path), "languages" ("all" for one file per language code, absent
for a single file), "root" and "timeline". Every string may contain ${LANG}, replaced per language.
"""
import json
from pathlib import Path


def _fill(value, lang):
    if isinstance(value, str):
        return value.replace("${LANG}", lang)
    if isinstance(value, list):
        return [_fill(v, lang) for v in value]
    if isinstance(value, dict):
        return {k: _fill(v, lang) for k, v in value.items()}
    return value


def build(out_dir: Path, repo: Path) -> list[str]:
    style = json.loads((repo / "assets" / "src" / "style.json").read_text(encoding="utf-8"))
    written = []
    for source in sorted((repo / "assets" / "src" / "layouts").glob("*.json")):
        template = json.loads(source.read_text(encoding="utf-8"))
        langs = style["languages"] if template.get("languages") == "all" else [""]
        for lang in langs:
            doc = {"format": "lumo-layout", "version": 1,
                   "root": _fill(template["root"], lang), "timeline": _fill(template["timeline"], lang)}
            rel = _fill(template["output"], lang)
            text = json.dumps(doc, ensure_ascii=False, indent=1) + "\n"
            path = out_dir / rel
            path.parent.mkdir(parents=True, exist_ok=True)
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                path.write_text(text, encoding="utf-8")
            written.append(rel)
    return written
