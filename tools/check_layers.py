#!/usr/bin/env python3
"""Fails on an include that climbs a layer: every #include "..." of engine/, game/ and host/ must
name a file of the including folder or of a folder that tools/layers.txt lets it use.

    check_layers.py [ROOT]      checks the tree at ROOT (default: the repository)
    check_layers.py --self-test checks that a climbing include in a small tree is refused
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
CHECKED = ("engine", "game", "host")


def read_table(path):
    table = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if ":" not in line:
                sys.exit(f"{path}:{number}: expected 'folder: folders it may use'")
            folder, uses = line.split(":", 1)
            table[folder.strip()] = set(uses.split())
    return table


def folder_of(path, table):
    """The longest listed folder that holds `path`, or None."""
    best = None
    for folder in table:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def check(root, table):
    errors = []
    for top in CHECKED:
        for directory, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root)
                source = folder_of(os.path.dirname(path), table)
                with open(os.path.join(root, path), encoding="utf-8") as f:
                    text = f.read()
                for match in INCLUDE.finditer(text):
                    target = match.group(1)
                    if not target.startswith(CHECKED):
                        continue  # beside the file, or outside the checked tree
                    line = text.count("\n", 0, match.start()) + 1
                    used = folder_of(os.path.dirname(target), table)
                    if source is None:
                        errors.append(f"{path}:{line}: folder {os.path.dirname(path)} is not in the layer table")
                    elif used is None:
                        errors.append(f'{path}:{line}: "{target}" is in no folder of the layer table')
                    elif used != source and used not in table[source]:
                        allowed = " ".join(sorted(table[source])) or "nothing"
                        errors.append(f'{path}:{line}: "{target}" climbs from {source} to {used} '
                                      f"({source} may use: {allowed})")
    return errors


def self_test():
    with tempfile.TemporaryDirectory() as root:
        for path, text in {"engine/low/A.h": '#include "engine/high/B.h"\n',
                           "engine/high/B.h": '#include "engine/low/A.h"\n#include <vector>\n'}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        table = {"engine/low": set(), "engine/high": {"engine/low"}}
        errors = check(root, table)
    expected = ['engine/low/A.h:1: "engine/high/B.h" climbs from engine/low to engine/high (engine/low may use: nothing)']
    if errors != expected:
        sys.exit(f"self-test: expected {expected}, got {errors}")
    print("check_layers: a climbing include is refused")


def main():
    if sys.argv[1:] == ["--self-test"]:
        self_test()
        return
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    table = read_table(os.path.join(root, "tools", "layers.txt"))
    errors = check(root, table)
    for e in errors:
        print(e)
    if errors:
        sys.exit(1)
    print(f"check_layers: every include of {', '.join(CHECKED)} keeps to tools/layers.txt")


if __name__ == "__main__":
    main()
