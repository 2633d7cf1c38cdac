#!/usr/bin/env python3
"""Runs every benchmark program of a release build and prints one table: figure, target, ratio.

Targets live in bench/targets.json: a list of {"name", "benchmark", "metric", "unit", "target",
"better"}; "benchmark" is the Google Benchmark name (or a prefix ending in "*"), "metric" is
"real_time", "cpu_time" or a counter name, "unit" the unit the figure is shown in ("ms", "us",
"MB/s", "x", "s"). The ratio is figure / target for lower-is-better and target / figure for
higher-is-better, so a ratio at or below 1.0 meets the target.
"""
import json
import os
import platform
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
TIME_SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def run_program(path):
    out = subprocess.run([str(path), "--benchmark_format=json"], capture_output=True, text=True,
                         env=dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy"))
    if out.returncode != 0:
        print(f"bench: {path.name} failed ({out.returncode}):\n{out.stderr[-2000:]}", file=sys.stderr)
        return []
    try:
        return json.loads(out.stdout).get("benchmarks", [])
    except json.JSONDecodeError:
        print(f"bench: {path.name}: output is not JSON", file=sys.stderr)
        return []


def time_asset_root():
    with tempfile.TemporaryDirectory() as out:
        started = time.monotonic()
        done = subprocess.run(["/usr/bin/python3", str(REPO / "tools" / "build_assets.py"), "--out", out],
                              capture_output=True, text=True)
        seconds = time.monotonic() - started
    if done.returncode != 0:
        print(f"bench: asset build failed:\n{done.stderr[-2000:]}", file=sys.stderr)
        return []
    return [{"name": "AssetRootFromScratch", "real_time": seconds, "cpu_time": seconds, "time_unit": "s"}]


def figure(bench, metric, unit):
    if metric in ("real_time", "cpu_time"):
        seconds = bench[metric] * TIME_SCALE[bench.get("time_unit", "ns")]
        return seconds / TIME_SCALE[unit] if unit in TIME_SCALE else seconds
    value = bench.get(metric)
    return None if value is None else float(value)


def matches(pattern, name):
    return name.startswith(pattern[:-1]) if pattern.endswith("*") else name == pattern


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build/release")
    programs = sorted(p for p in (build / "bench").glob("*") if p.is_file() and os.access(p, os.X_OK))
    if not programs:
        sys.exit(f"bench: no benchmark programs in {build / 'bench'}")
    results = []
    for program in programs:
        print(f"bench: running {program.name} ...", file=sys.stderr)
        results.extend(run_program(program))
    print("bench: building the asset root from scratch ...", file=sys.stderr)
    results.extend(time_asset_root())
    targets = json.loads((REPO / "bench" / "targets.json").read_text(encoding="utf-8"))

    rows = []
    for t in targets:
        found = [b for b in results if matches(t["benchmark"], b["name"])
                 and b.get("run_type", "iteration") != "aggregate"]
        if not found:
            rows.append((t["name"], "not run", f"{t['target']:g} {t['unit']}", "", ""))
            continue
        for bench in found:
            label = t["name"] if len(found) == 1 else f"{t['name']} [{bench['name'].split('/', 1)[-1]}]"
            value = figure(bench, t["metric"], t["unit"])
            if value is None:
                rows.append((label, "no figure", f"{t['target']:g} {t['unit']}", "", ""))
                continue
            lower = t.get("better", "lower") == "lower"
            ratio = value / t["target"] if lower else (t["target"] / value if value else float("inf"))
            sign = "≤" if lower else "≥"
            rows.append((label, f"{value:.4g} {t['unit']}", f"{sign} {t['target']:g} {t['unit']}",
                         f"{ratio:.2f}", "met" if ratio <= 1.0 else "MISSED"))

    header = ("benchmark", "figure", "target", "ratio", "")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(5)]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(f"Machine: {platform.node()}, {os.cpu_count()} cores, {platform.platform()}")
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


if __name__ == "__main__":
    main()
