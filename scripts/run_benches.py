#!/usr/bin/env python3
"""make bench: every benchmark of the build, one after the other, each to its end
whatever the others did, then which printed their figures, which were skipped and why,
and which failed.

usage: run_benches.py BUILD

The benchmarks are the bench-* targets the build's `bench` target depends on. A
benchmark that cannot run here (no DOS image, no animation files) prints a line
"skipped: <reason>" and exits 77; one that skips only some of its figures prints such a
line for each ("<figure> skipped: <reason>" in a table) and goes on. The exit code is 1 when a benchmark failed, 0 otherwise."""

import os
import subprocess
import sys


def bench_targets(build):
    """The names of the targets under `bench`, in the order the build lists them."""
    r = subprocess.run(["ninja", "-C", build, "-t", "query", "bench"], capture_output=True,
                       text=True)
    if r.returncode != 0:
        raise RuntimeError(f"no bench target in {build}: {r.stdout.strip()} {r.stderr.strip()}")
    names, inputs = [], False
    for line in r.stdout.splitlines():
        if line.strip().startswith("input:"):
            inputs = True
        elif line.strip().startswith("outputs:"):
            inputs = False
        elif inputs and os.path.basename(line.strip()).startswith("bench-"):
            names.append(os.path.basename(line.strip()))
    return names


def run_bench(build, name):
    """Builds and runs one bench target, its output passed on as it comes except for the
    build tool's own report of the exit code; returns (exit code, skip reasons)."""
    p = subprocess.Popen(["cmake", "--build", build, "--target", name], stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True, bufsize=1)
    skips, echo_of_failed = [], False
    for line in p.stdout:
        if echo_of_failed:  # the command line ninja repeats after FAILED:
            echo_of_failed = False
            continue
        if line.startswith("FAILED: "):
            echo_of_failed = True
            continue
        if line.startswith("ninja: build stopped"):
            continue
        if "skipped:" in line:  # "skipped: why", or "  figure   skipped: why" in a table
            what, _, why = (part.strip() for part in line.partition("skipped:"))
            said = why if not what or why.startswith(what) else f"{what}: {why}"
            if said not in skips:
                skips.append(said)
        sys.stdout.write(line)
        sys.stdout.flush()
    return p.wait(), skips


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[4])
        return 2
    build = sys.argv[1]
    try:
        names = bench_targets(build)
    except (OSError, RuntimeError) as e:
        print(f"run_benches: {e}")
        return 1
    results = []
    for name in names:
        print(f"\n=== {name}", flush=True)
        rc, skips = run_bench(build, name)
        results.append((name, rc, skips))

    print("\nBenchmarks:")
    failed = False
    for name, rc, skips in results:
        if rc == 0:
            print(f"  {name}: figures printed" + (", some skipped:" if skips else ""))
        elif len(skips) == 1:
            print(f"  {name}: skipped: {skips.pop()}")
        elif skips:
            print(f"  {name}: skipped:")
        else:
            print(f"  {name}: FAILED (exit code {rc}), see its output above")
            failed = True
        for why in skips:
            print(f"      {why}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
