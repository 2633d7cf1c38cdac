#!/usr/bin/env python3
"""Checks what the compiler really opened against the layer table (tools/layers.txt).

Every folder of the table compiles against an include root that holds only its row (cmake/LumoLayers.cmake),
so an include of another folder is not found. What such a root cannot stop ("../x/Y.h", "a/../b/Y.h",
a folder reached through a link) shows in the .d files the compiler writes: every file they name is
resolved and must lie in the folder itself, in a folder of its row, or outside the source tree.

    check_layers.py --deps FOLDER --table T --source-root S --build-root B OBJECT...
        one folder's objects (the build runs this before the folder's own link)
    check_layers.py [--complete] BUILD_DIR...
        every folder of these builds again (BUILD_DIR/layers/objects.txt); with --complete also that
        every row is built and every .cpp of the table is compiled in its folder by one of them
    check_layers.py --self-test [--cmake CMAKE] [--cxx COMPILER]
        builds a small tree with each forbidden spelling and a climbing call, and expects each to fail
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECKED = ("engine", "game", "host")  # the tops whose C++ folders must all be rows
SKIPPED = 77  # ctest's SKIP_RETURN_CODE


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
    """The longest listed folder that holds `path` (a path relative to the source root), or None."""
    best = None
    for folder in table:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def read_depfile(path):
    """The prerequisites of the first rule of a Makefile-syntax .d file, the source first."""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read().replace("\\\r\n", " ").replace("\\\n", " ")
    rule = text.split("\n", 1)[0]
    match = re.match(r"^((?:[^:\\]|\\.)+|[A-Za-z]:[^:]*):(?:\s|$)", rule)
    if not match:
        raise ValueError(f"{path}: no rule")
    words = re.split(r"(?<!\\)\s+", rule[match.end():].strip())
    return [w.replace("\\ ", " ").replace("\\#", "#").replace("$$", "$") for w in words if w]


def inside(path, top):
    return path == top or path.startswith(top + os.sep)


class Build:
    """The real source and build roots, and how a resolved path reads to a person."""

    def __init__(self, source_root, build_root):
        self.source = os.path.realpath(source_root)
        self.build = os.path.realpath(build_root)

    def source_relative(self, real):
        """`real` relative to the source root, or None for generated and outside files."""
        if inside(real, self.build) or not inside(real, self.source):
            return None
        return os.path.relpath(real, self.source)


def check_folder(folder, objects, table, build):
    """Errors of one folder's objects; also returns the sources it compiled (relative paths)."""
    errors = []
    allowed = {folder} | table[folder]
    reached, compiled = set(), set()
    for obj in objects:
        depfile = obj + ".d"
        try:
            deps = read_depfile(depfile)
        except (OSError, ValueError) as e:
            errors.append(f"{obj}: no dependency output ({e}); the layer check needs the compiler's .d files")
            continue
        unit = None
        for index, dep in enumerate(deps):
            if not os.path.isabs(dep):
                dep = os.path.join(build.build, dep)
            real = os.path.realpath(dep)
            rel = build.source_relative(real)
            if index == 0:
                if rel is not None:
                    unit = rel
                    compiled.add(rel)
                    if folder_of(os.path.dirname(rel), table) != folder:
                        errors.append(f"{folder} compiles {rel}, a file of another folder")
                continue
            if rel is None:
                continue  # a system header, or one the build made
            if unit is None:
                unit = f"{rel} (compiled on its own)"  # the header a generated unit includes
            reached.add(rel)
            owner = folder_of(os.path.dirname(rel), table)
            spelled = "" if dep == real else f' (opened as "{dep}")'
            if owner is None:
                errors.append(f"{unit}: includes {rel}{spelled}, which is in no folder of the layer table")
            elif owner not in allowed:
                uses = " ".join(sorted(table[folder])) or "nothing"
                errors.append(f"{unit}: includes {rel}{spelled}: {folder} may not use {owner} "
                              f"(its row lets it use: {uses})")
    # Each header is compiled in its own folder, so its own includes are checked against its own row;
    # one whose .cpp this build leaves out is checked by the build that compiles it.
    for header in files_of(folder, table, build.source, (".h",)):
        beside = header[:-2] + ".cpp"
        if os.path.exists(os.path.join(build.source, beside)) and beside not in compiled:
            continue
        if header not in reached:
            errors.append(f"{header}: opened by no file compiled in {folder} (its .cpp should include it)")
    return errors, compiled


def files_of(folder, table, source_root, suffixes):
    """The files of `folder` itself (not of deeper rows), relative to the source root."""
    found = []
    for directory, _, names in os.walk(os.path.join(source_root, folder)):
        rel_dir = os.path.relpath(directory, source_root)
        if folder_of(rel_dir, table) != folder:
            continue
        found += [os.path.join(rel_dir, n) for n in sorted(names) if n.endswith(suffixes)]
    return found


def read_manifest(build_dir):
    """{folder: [objects]} of a build (written by cmake/LumoLayers.cmake)."""
    folders = {}
    with open(os.path.join(build_dir, "layers", "objects.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0]:
                folders[fields[0]] = [o for o in fields[1:] if o]
    return folders


def check_builds(build_dirs, complete):
    table = read_table(os.path.join(ROOT, "tools", "layers.txt"))
    errors = []
    for folder in table:
        if not os.path.isdir(os.path.join(ROOT, folder)):
            errors.append(f"tools/layers.txt: {folder} is no folder")
    for top in CHECKED:
        for directory, _, names in os.walk(os.path.join(ROOT, top)):
            rel = os.path.relpath(directory, ROOT)
            if any(n.endswith((".h", ".cpp")) for n in names) and folder_of(rel, table) is None:
                errors.append(f"{rel}: holds C++ files but is no row of tools/layers.txt")
    built, compiled = set(), set()
    for build_dir in build_dirs:
        manifest = os.path.join(build_dir, "layers", "objects.txt")
        if not os.path.exists(manifest):
            print(f"check_layers: {manifest} is missing: build {build_dir} first (./lumo test builds both)")
            return SKIPPED
        build = Build(ROOT, build_dir)
        for folder, objects in read_manifest(build_dir).items():
            if folder not in table:
                errors.append(f"{manifest}: {folder} is no row of tools/layers.txt (configure again)")
                continue
            built.add(folder)
            found, sources = check_folder(folder, objects, table, build)
            errors += found
            compiled |= sources
    for folder in table:
        if folder not in built:
            if complete:
                errors.append(f"{folder}: built by none of {', '.join(build_dirs)}")
            else:
                print(f"check_layers: {folder} is not built here")
    if complete:
        for folder in sorted(built):
            for source in files_of(folder, table, ROOT, (".cpp",)):
                if source not in compiled:
                    errors.append(f"{source}: compiled in its folder by none of {', '.join(build_dirs)}")
    for e in errors:
        print(e)
    if errors:
        return 1
    print(f"check_layers: everything {', '.join(build_dirs)} compiled keeps to tools/layers.txt")
    return 0


# The self-test's tree: `low` may use nothing, `high` may use `low`; engine/low/up is a link to ../high.
SELF_TEST_TREE = {
    "layers.txt": "engine/low:\nengine/high: engine/low\n",
    "engine/low/CMakeLists.txt": "lumo_object_library(engine_low SOURCES Low.cpp)\n",
    "engine/low/Low.h": "#pragma once\nint low();\n",
    "engine/low/Low.cpp": '#include "engine/low/Low.h"\nint low() { return 1; }\n',
    "engine/high/CMakeLists.txt": "lumo_object_library(engine_high SOURCES High.cpp)\n",
    "engine/high/High.h": "#pragma once\nint high();\n",
    "engine/high/High.cpp": '#include "engine/high/High.h"\n#include "engine/low/Low.h"\n'
                            "int high() { return low() + 1; }\n",
}
CLIMBS = "engine/low may not use engine/high"
NOT_FOUND = "engine/high/High.h: No such file"
# (what it tries, the files that change, what the build must say)
SELF_TEST_CASES = [
    ("angle brackets", {"engine/low/Low.cpp": "#include <engine/high/High.h>\nint low() { return 1; }\n"},
     NOT_FOUND),
    ("quotes from the root", {"engine/low/Low.cpp": '#include "engine/high/High.h"\nint low() { return 1; }\n'},
     NOT_FOUND),
    ("a path relative to the folder", {"engine/low/Low.cpp": '#include "../high/High.h"\nint low() { return 1; }\n'},
     CLIMBS),
    (".. inside the path",
     {"engine/low/Low.cpp": '#include "engine/low/../high/High.h"\nint low() { return 1; }\n'}, CLIMBS),
    ("a folder spelled through a link",
     {"engine/low/Low.cpp": '#include "engine/low/up/High.h"\nint low() { return 1; }\n'}, CLIMBS),
    ("a header no .cpp compiles", {"engine/low/Extra.h": '#pragma once\n#include "../high/High.h"\n'},
     "engine/low/Extra.h (compiled on its own): includes engine/high/High.h"),
    ("a file outside the table",
     {"engine/low/Low.cpp": '#include "../../outside/Tool.h"\nint low() { return 1; }\n',
      "outside/Tool.h": "#pragma once\n"}, "in no folder of the layer table"),
    ("a climbing call",
     {"engine/low/Low.cpp": '#include "engine/low/Low.h"\nint high();\nint low() { return high(); }\n'},
     "undefined"),
]


def self_test(cmake, cxx):
    def write(root, files):
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)

    def run(*command):
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return done.returncode, done.stdout

    failures = []
    with tempfile.TemporaryDirectory() as temp:
        source = os.path.join(temp, "tree")
        write(source, SELF_TEST_TREE)
        write(source, {"CMakeLists.txt": (
            "cmake_minimum_required(VERSION 3.25)\nproject(layers_self_test CXX)\n"
            "set(CMAKE_POSITION_INDEPENDENT_CODE ON)\n"
            f"set(LUMO_PYTHON {sys.executable})\ninclude({ROOT}/cmake/LumoLayers.cmake)\n"
            "add_subdirectory(engine/low)\nadd_subdirectory(engine/high)\n"
            "lumo_layers_apply(TABLE ${CMAKE_SOURCE_DIR}/layers.txt)\n")})
        os.symlink("../high", os.path.join(source, "engine/low/up"))
        # Both kinds of link: a shared object per folder (here), an executable per folder (emscripten).
        for kind, cases in (("shared", SELF_TEST_CASES), ("executable", SELF_TEST_CASES[-1:])):
            build = os.path.join(temp, kind)
            code, out = run(cmake, "-S", source, "-B", build, "-G", "Unix Makefiles",
                            f"-DCMAKE_CXX_COMPILER={cxx}", f"-DLUMO_LAYER_LINK_EXECUTABLE={kind == 'executable'}")
            if code:
                sys.exit(f"self-test: the small tree does not configure:\n{out}")
            for name, files, expected in [("the tree as it is", {}, None)] + cases + [("the tree again", {}, None)]:
                before = {p: open(os.path.join(source, p)).read() for p in files if p in SELF_TEST_TREE}
                write(source, files)
                code, out = run(cmake, "--build", build)
                if expected is None and code:
                    failures.append(f"{kind}: {name}: the build fails:\n{out}")
                elif expected is not None and (code == 0 or expected not in out):
                    failures.append(f"{kind}: {name}: expected the build to fail with '{expected}', "
                                    f"it {'failed' if code else 'passed'}:\n{out}")
                write(source, before)
                for path in files:
                    if path not in SELF_TEST_TREE:
                        os.remove(os.path.join(source, path))
    if failures:
        sys.exit("self-test:\n" + "\n".join(failures))
    print(f"check_layers: the build refuses each of: {', '.join(c[0] for c in SELF_TEST_CASES)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--deps", metavar="FOLDER")
    parser.add_argument("--table")
    parser.add_argument("--source-root")
    parser.add_argument("--build-root")
    parser.add_argument("--complete", action="store_true")
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("--cmake", default=shutil.which("cmake") or "cmake")
    parser.add_argument("--cxx", default=shutil.which("c++") or "c++")
    parser.add_argument("paths", nargs="*")
    args = parser.parse_args()
    if args.self_test:
        self_test(args.cmake, args.cxx)
        return 0
    if args.deps:
        table = read_table(args.table)
        errors, _ = check_folder(args.deps, args.paths, table, Build(args.source_root, args.build_root))
        for e in errors:
            print(e, file=sys.stderr)
        return 1 if errors else 0
    return check_builds(args.paths or [os.path.join(ROOT, "build", "dev")], args.complete)


if __name__ == "__main__":
    sys.exit(main())
