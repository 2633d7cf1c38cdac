#!/usr/bin/env python3
"""Checks that every C++ file of the tree is laid out as .clang-format says.

    check_format.py [--clang-format PROGRAM]

Prints each file and line clang-format would change, and how to mend them all at once. The layout
rules were applied with clang-format 14 (Debian 12); another version may lay some lines out
differently, so a different major version is named in the failure.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOPS = ("app", "bench", "engine", "game", "host", "tests", "tools")
SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".c")
APPLIED_WITH = 14


def sources():
    found = []
    for top in TOPS:
        for folder, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs[:] = sorted(d for d in dirs if d != "node_modules" and not d.startswith("."))
            found += [os.path.join(folder, f) for f in sorted(files) if f.endswith(SUFFIXES)]
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--clang-format", default=shutil.which("clang-format") or "clang-format")
    args = parser.parse_args()
    try:
        version = subprocess.run([args.clang_format, "--version"], capture_output=True, text=True,
                                 check=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit(f"check_format: cannot run {args.clang_format}: {e}")
    major = re.search(r"version (\d+)", version)
    files = sources()
    run = subprocess.run([args.clang_format, "--dry-run", "--style=file", *files],
                         capture_output=True, text=True, cwd=ROOT)
    place = re.compile(r"^(.*?):(\d+):\d+: (?:warning|error): (.*)$")
    findings = [m.groups() for m in map(place.match, run.stderr.splitlines()) if m]
    if run.returncode != 0 and not findings:
        sys.exit(f"check_format: {args.clang_format} failed: {run.stderr.strip()}")
    if not findings:
        print(f"check_format: {len(files)} files laid out as .clang-format says")
        return 0
    for path, line, what in findings:
        print(f"{os.path.relpath(path, ROOT)}:{line}: {what}")
    changed = sorted({os.path.relpath(path, ROOT) for path, _, _ in findings})
    print(f"check_format: {len(findings)} places in {len(changed)} files differ from .clang-format; mend with\n"
          f"  clang-format -i --style=file {' '.join(changed)}")
    if major and int(major.group(1)) != APPLIED_WITH:
        print(f"check_format: this is clang-format {major.group(1)}; the tree was laid out with "
              f"clang-format {APPLIED_WITH}, which may explain some of these")
    return 1


if __name__ == "__main__":
    sys.exit(main())
