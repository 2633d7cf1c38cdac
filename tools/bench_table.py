#!/usr/bin/env python3
"""Runs every benchmark program of a release build and prints one table: figure, target, ratio.

Targets live in bench/targets.json: a list of {"name", "benchmark", "metric", "unit", "target",
"better"}; "benchmark" is the Google Benchmark name (or a prefix ending in "*"), "metric" is
"real_time", "cpu_time" or a counter name, "unit" the unit the figure is shown in ("ms", "us",
"MB/s", "x", "s"). The ratio is figure / target for lower-is-better and target / figure for
higher-is-better, so a ratio at or below 1.0 meets the target.

A row whose figure depends on the machine names its reference, measured in the same run:
"reference": {"benchmark", "metric", "label"} (and "unit" when it is not the row's: a ratio's base
in MB). The reference figure is shown beside it; with "relative": true the target is a multiple of
the reference ("≤ 1.2 × ref"), and "multiple" may name a counter in which the benchmark gives that
multiple itself (measured in turns with its reference). A row with "target": null is shown for what it tells, with its multiple
of the reference, and has no verdict. A metric "a+b" is the sum of two counters.

One entry with "kind": "flow" prints the navigation flow as a table of its own: each step's longest
frame in each pass of BM_NavigationFlow (bench/FlowBench.cpp) beside the bare loop's longest frame.

Where xvfb-run is installed, the programs in WINDOW_RUNS run a second time in a real window under
Xvfb (LUMO_BENCH_WINDOW=1); their results are named "window:" + the benchmark's name.
"""
import json
import os
import platform
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
TIME_SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
# Programs run again in a window, and the benchmarks of theirs that are.
WINDOW_RUNS = {"GameFrameBench": "BM_BareSdlFill|BM_AchievementsScreenFrame",
               "FlowBench": "BM_BareLoop|BM_NavigationFlow/0"}
XVFB = ["xvfb-run", "-a", "-s", "-screen 0 1280x1280x24"]


def run_program(path, window_filter=None):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    command = [str(path), "--benchmark_format=json"]
    if window_filter:
        env.update(SDL_VIDEODRIVER="x11", LUMO_BENCH_WINDOW="1")
        command = XVFB + command + [f"--benchmark_filter={window_filter}"]
    out = subprocess.run(command, capture_output=True, text=True, env=env)
    if out.returncode != 0:
        print(f"bench: {path.name} failed ({out.returncode}):\n{out.stderr[-2000:]}", file=sys.stderr)
        return []
    try:
        results = json.loads(out.stdout).get("benchmarks", [])
    except json.JSONDecodeError:
        print(f"bench: {path.name}: output is not JSON", file=sys.stderr)
        return []
    if window_filter:
        for r in results:
            r["name"] = "window:" + r["name"]
    return results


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


def time_web():
    """The web build's rows (tests/web/bench.mjs): nothing where there is no build/web or no Chromium."""
    done = subprocess.run(["node", str(REPO / "tests" / "web" / "bench.mjs")], capture_output=True, text=True)
    if done.returncode != 0:
        print(f"bench: web benchmarks failed:\n{done.stderr[-2000:]}", file=sys.stderr)
        return []
    try:
        return json.loads(done.stdout.strip().splitlines()[-1])
    except (json.JSONDecodeError, IndexError):
        print("bench: web benchmarks printed no JSON", file=sys.stderr)
        return []


def figure(bench, metric, unit):
    if metric in ("real_time", "cpu_time"):
        seconds = bench[metric] * TIME_SCALE[bench.get("time_unit", "ns")]
        return seconds / TIME_SCALE[unit] if unit in TIME_SCALE else seconds
    values = [bench.get(m) for m in metric.split("+")]
    return None if any(v is None for v in values) else float(sum(values))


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
    if shutil.which("xvfb-run"):
        for program in programs:
            if program.name in WINDOW_RUNS:
                print(f"bench: running {program.name} in a window (Xvfb) ...", file=sys.stderr)
                results.extend(run_program(program, WINDOW_RUNS[program.name]))
    print("bench: building the asset root from scratch ...", file=sys.stderr)
    results.extend(time_asset_root())
    print("bench: the web build in headless Chromium ...", file=sys.stderr)
    results.extend(time_web())
    targets = json.loads((REPO / "bench" / "targets.json").read_text(encoding="utf-8"))

    def find(pattern):
        return [b for b in results if matches(pattern, b["name"]) and b.get("run_type", "iteration") != "aggregate"]

    def target_of(t):
        if t.get("target") is None:
            return "none"
        sign = "≤" if t.get("better", "lower") == "lower" else "≥"
        return f"{sign} {t['target']:g} × ref" if t.get("relative") else f"{sign} {t['target']:g} {t['unit']}"

    rows = []
    flows = [t for t in targets if t.get("kind") == "flow"]
    for t in targets:
        if t.get("kind") == "flow":
            continue
        found = find(t["benchmark"])
        if not found:
            rows.append((t["name"], "not run", "", target_of(t), "", ""))
            continue
        ref = t.get("reference")
        ref_value, ref_text = None, ""
        if ref:
            ref_found = find(ref["benchmark"])
            ref_unit = ref.get("unit", t["unit"])
            ref_value = figure(ref_found[0], ref["metric"], ref_unit) if ref_found else None
            ref_text = (f"{ref_value:.4g} {ref_unit} ({ref['label']})" if ref_value is not None
                        else f"not run ({ref['label']})")
        for bench in found:
            label = t["name"] if len(found) == 1 else f"{t['name']} [{bench['name'].split('/', 1)[-1]}]"
            value = figure(bench, t["metric"], t["unit"])
            lower = t.get("better", "lower") == "lower"
            relative = t.get("relative", False)
            target_text = target_of(t)
            if value is not None and t.get("target") is None:
                multiple = f"{value / ref_value:.2f} × ref" if ref_value else ""
                rows.append((label, f"{value:.4g} {t['unit']}", ref_text, target_text, multiple, "shown"))
                continue
            if value is None or (relative and not ref_value):
                rows.append((label, "no figure" if value is None else f"{value:.4g} {t['unit']}", ref_text,
                             target_text, "", ""))
                continue
            goal = t["target"] * ref_value if relative else t["target"]
            ratio = value / goal if lower else (goal / value if value else float("inf"))
            # A benchmark that ran its reference in turns with it gives its own multiple (the median
            # of the turns'), steadier on a busy machine than the ratio of the two medians.
            multiple = bench.get(t["multiple"]) if relative and t.get("multiple") else None
            if multiple is not None:
                ratio = multiple / t["target"] if lower else t["target"] / multiple
            rows.append((label, f"{value:.4g} {t['unit']}", ref_text, target_text,
                         f"{ratio:.2f}", "met" if ratio <= 1.0 else "MISSED"))

    header = ("benchmark", "figure", "reference (same run)", "target", "ratio", "")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(6)]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(f"Machine: {platform.node()}, {os.cpu_count()} cores, {platform.platform()}")
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))
    for flow in flows:
        print_flow(flow, find)


def print_flow(flow, find):
    """Each step's figure in each pass, beside the bare loop's longest frame of the same run."""
    passes = flow["passes"]
    ref = flow["reference"]
    ref_found = find(ref["benchmark"])
    ref_value = figure(ref_found[0], ref["metric"], flow["unit"]) if ref_found else None
    ref_text = f"{ref_value:.3g} {flow['unit']}" if ref_value is not None else "not run"
    found = {}
    for key in passes:
        runs = find(flow["benchmark"] + key + "/*")
        if runs:
            found[key] = runs[0]
    header = ("step", *passes.values(), f"{ref['label']} (same run)", "target", "")
    rows = []
    for step, label in flow["steps"]:
        cells, worst = [], 0.0
        for key in passes:
            value = figure(found[key], step + flow["suffix"], flow["unit"]) if key in found else None
            cells.append("not run" if value is None else f"{value:.3g} {flow['unit']}")
            worst = max(worst, value or 0.0)
        verdict = "met" if found and worst <= flow["target"] else "MISSED" if found else ""
        rows.append((label, *cells, ref_text, f"≤ {flow['target']:g} {flow['unit']}", verdict))
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print()
    print(flow["name"])
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


if __name__ == "__main__":
    main()
