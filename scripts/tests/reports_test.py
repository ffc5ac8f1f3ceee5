"""What `make test` and `make bench` report at their end, on a small CMake project of
their own: scripts/list_skips.py names the skipped tests with the reasons they gave (a
script's "skipped:" line and exit code 77, a GoogleTest skip message), leaves out the
tests that ran and closes with one line, also when nothing was skipped; scripts/run_benches.py runs every benchmark after one that failed too,
names the skipped ones with their reasons and the failed one, and exits 1 for it.

usage: reports_test.py LIST_SKIPS.PY RUN_BENCHES.PY"""

import os
import subprocess
import sys

from machines import checks

# The small project: each test and benchmark a shell script of a few lines.
SCRIPTS = {
    "script_skips.sh": "echo 'ok   something'\necho 'skipped: no input A'\nexit 77\n",
    "gtest_skips.sh": "echo 'x_test.cc:9: Skipped'\necho 'no input B'\necho '[  SKIPPED ] B.b (0 ms)'\n",
    "runs.sh": "echo 'skipped: this word in a test that passed'\n",
    "bench_a.sh": "echo 'skipped: no input A'\nexit 77\n",
    "bench_b.sh": "echo 'figure b: 42'\n",
    "bench_c.sh": "echo 'half a figure'\nexit 3\n",
    "bench_d.sh": "echo 'skipped: one figure of d'\necho 'figure d: 7'\n"
                  "echo '  E.FLI      skipped: no E here'\n"
                  "echo '  F.FLI      skipped: F.FLI is not here'\n"
                  "echo '  F.FLI      skipped: F.FLI is not here'\n",
}
PROJECT = r'''
cmake_minimum_required(VERSION 3.20)
project(reports NONE)
enable_testing()
set(S ${CMAKE_SOURCE_DIR})
add_test(NAME area.script COMMAND sh ${S}/script_skips.sh)
set_tests_properties(area.script PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME area.gtest COMMAND sh ${S}/gtest_skips.sh)
set_tests_properties(area.gtest PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(NAME area.runs COMMAND sh ${S}/runs.sh)
add_custom_target(bench)
foreach(b a b c d)
  add_custom_target(bench-${b} COMMAND sh ${S}/bench_${b}.sh USES_TERMINAL)
  add_dependencies(bench bench-${b})
endforeach()
'''


def main():
    list_skips, run_benches = sys.argv[1], sys.argv[2]
    with checks.scratch("reports-") as work:
        source, build = os.path.join(work, "src"), os.path.join(work, "build")
        os.mkdir(source)
        for name, text in dict(SCRIPTS, **{"CMakeLists.txt": PROJECT}).items():
            with open(os.path.join(source, name), "w") as f:
                f.write(text)
        r = subprocess.run(["cmake", "-S", source, "-B", build, "-G", "Ninja"],
                           capture_output=True, text=True)
        checks.require(r.returncode == 0, f"the small project configures: {r.stderr.strip()}")

        results = os.path.join(build, "results.xml")
        subprocess.run(["ctest", "--test-dir", build, "--output-junit", results],
                       capture_output=True)
        r = subprocess.run([sys.executable, list_skips, results], capture_output=True, text=True)
        said = r.stdout
        checks.check(r.returncode == 0, f"list_skips ends with 0: {r.returncode}")
        checks.check("2 tests skipped:" in said, f"counts the two skips: {said!r}")
        checks.check("  no input A: 1\n    area.script\n" in said,
                     "the script's skip under the reason it printed")
        checks.check("  no input B: 1\n    area.gtest\n" in said,
                     "the GoogleTest skip under its message")
        checks.check("area.runs" not in said, "a test that ran is not listed")
        checks.check(said.splitlines()[-1] == "2 tests skipped, for the reasons above.",
                     f"the closing line counts them: {said.splitlines()[-1:]}")

        # A run of the test that skipped nothing: a closing line too.
        results = os.path.join(build, "ran.xml")
        subprocess.run(["ctest", "--test-dir", build, "-R", "area.runs", "--output-junit", results],
                       capture_output=True)
        r = subprocess.run([sys.executable, list_skips, results], capture_output=True, text=True)
        checks.check(r.returncode == 0 and r.stdout.strip() == "No test was skipped.",
                     f"no skip: says so in one line: {r.stdout!r}")

        r = subprocess.run([sys.executable, run_benches, build], capture_output=True, text=True)
        said = r.stdout + r.stderr
        checks.check(r.returncode == 1, f"run_benches ends with 1 for the failed one: {r.returncode}")
        summary = said[said.find("\nBenchmarks:"):]
        checks.check("figure b: 42" in said and "figure d: 7" in said,
                     "every benchmark's figures printed, after the failed one too")
        checks.check("  bench-a: skipped: no input A\n" in summary, f"the skipped one and why: {summary!r}")
        checks.check("  bench-b: figures printed\n" in summary, "the one that printed")
        checks.check("  bench-c: FAILED" in summary and "half a figure" in said,
                     "the failed one, its output shown")
        checks.check("  bench-d: figures printed, some skipped:\n      one figure of d\n"
                     "      E.FLI: no E here\n      F.FLI is not here\n" in summary,
                     "the one that skipped figures (a line of its own, a row of a table) "
                     "and printed the rest")
        checks.check("FAILED: " not in said and "ninja: build stopped" not in said,
                     "no report of the build tool's own for a skip")
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
