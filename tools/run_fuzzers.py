#!/usr/bin/env python3
"""Runs every libFuzzer executable of a fuzz build for a number of seconds each.

    run_fuzzers.py BUILD_DIR [SECONDS]

Each target `<name>_fuzz` in BUILD_DIR/tests/fuzz runs on a scratch copy of its seed corpus
(tests/fuzz/corpus/<name>), so the sources stay as committed. Prints one line per target with the
executions and, for a failure, the saved crash file (kept in BUILD_DIR/fuzz-findings/<name>/).
Exit status 1 when a target failed.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# Longest input per target; layouts need room for deeply nested documents.
MAX_LEN = {"layout": 131072}
DEFAULT_MAX_LEN = 65536
CORPUS = ROOT / "tests" / "fuzz" / "corpus"
LSAN_SUPPRESSIONS = ROOT / "tests" / "lsan.supp"


def run_target(binary: Path, seconds: int, findings: Path) -> tuple[bool, str]:
    name = binary.name[: -len("_fuzz")]
    seeds = CORPUS / name
    findings.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix=f"lumo-fuzz-{name}-") as scratch:
        corpus = Path(scratch) / "corpus"
        if seeds.is_dir():
            shutil.copytree(seeds, corpus)
        else:
            corpus.mkdir()
        env = dict(os.environ)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        env.setdefault("LSAN_OPTIONS", f"suppressions={LSAN_SUPPRESSIONS}:print_suppressions=0")
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        log_path = findings / "last-run.log"
        command = [
            str(binary),
            f"-max_total_time={seconds}",
            "-timeout=10",          # one input taking this long is a hang
            "-rss_limit_mb=2048",
            "-close_fd_mask=2",     # the code under test logs every rejected input to stderr
            "-print_final_stats=1",
            f"-max_len={MAX_LEN.get(name, DEFAULT_MAX_LEN)}",
            f"-artifact_prefix={findings}/",
            str(corpus),
        ]
        with open(log_path, "w") as log:
            # Give a hung process a margin over its own limits before it is stopped.
            try:
                result = subprocess.run(command, stdout=log, stderr=subprocess.STDOUT, env=env,
                                        timeout=seconds + 120, check=False)
                code = result.returncode
            except subprocess.TimeoutExpired:
                code = None
        text = log_path.read_text(errors="replace")

    executions = last_int(r"stat::number_of_executed_units:\s*(\d+)", text)
    if executions is None:
        executions = last_int(r"#(\d+)\s+(?:DONE|pulse|NEW|REDUCE|INITED)", text)
    coverage = last_int(r"\bcov: (\d+)", text)
    crashes = re.findall(r"Test unit written to (\S+)", text)
    summary = f"{name:8} {executions if executions is not None else '?':>10} execs"
    if coverage is not None:
        summary += f"  cov {coverage}"
    if code == 0 and not crashes:
        return True, summary + "  ok"
    if code is None:
        return False, summary + f"  STOPPED after {seconds + 120} s (see {log_path})"
    kind = re.search(r"ERROR: (?:libFuzzer|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer): ([\w-]+)", text)
    if not kind:
        kind = re.search(r"runtime error: (.*)", text) or re.search(r"fuzz invariant broken: (.*)", text)
    what = kind.group(1) if kind else f"exit status {code}"
    where = crashes[-1] if crashes else "no crash file"
    return False, summary + f"  FAILED: {what}; input {where}; log {log_path}"


def last_int(pattern: str, text: str):
    found = re.findall(pattern, text)
    return int(found[-1]) if found else None


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = Path(sys.argv[1]).resolve()
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    binaries = sorted(p for p in (build / "tests" / "fuzz").glob("*_fuzz") if p.is_file() and os.access(p, os.X_OK))
    if not binaries:
        print(f"run_fuzzers: no *_fuzz executables in {build}/tests/fuzz (configure with LUMO_FUZZ=ON)",
              file=sys.stderr)
        return 2
    print(f"run_fuzzers: {len(binaries)} targets, {seconds} s each")
    failed = 0
    for binary in binaries:
        ok, line = run_target(binary, seconds, build / "fuzz-findings" / binary.name[: -len("_fuzz")])
        print(line, flush=True)
        failed += 0 if ok else 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
