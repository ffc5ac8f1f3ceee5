#!/usr/bin/env python3
"""Lists the tests that a CTest run skipped, with their reasons, grouped by reason.

usage: list_skips.py RESULTS.xml   (the JUnit file of `ctest --output-junit`)

`make test` runs this after CTest. A Python test says why it is skipped in a line
"skipped: <reason>" before it exits 77; a GoogleTest test in the message of its
GTEST_SKIP(). The last line says how many were skipped, or that none was; the exit code
is always 0, the run's own verdict is CTest's."""

import sys
import xml.etree.ElementTree as ET


def reason(output):
    """The reason a skipped test gave in its output."""
    lines = [l.strip() for l in output.splitlines()]
    said = [l[len("skipped:"):].strip() for l in lines if l.startswith("skipped:")]
    if said:
        return said[-1]
    # GoogleTest: "file:line: Skipped", the message, then "[  SKIPPED ] Suite.Name".
    for i, line in enumerate(lines):
        if line.endswith(": Skipped"):
            message = []
            for after in lines[i + 1:]:
                if after.startswith("[  SKIPPED ]"):
                    break
                message.append(after)
            if message:
                return " ".join(message)
    return "no reason given"


def skips(path):
    """[(test name, reason)] of the skipped tests in a JUnit file."""
    found = []
    for case in ET.parse(path).getroot().iter("testcase"):
        if case.find("skipped") is not None:
            name = case.get("name").split("  # GetParam()")[0]
            found.append((name, reason(case.findtext("system-out") or "")))
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2])
        return 2
    try:
        found = skips(sys.argv[1])
    except (OSError, ET.ParseError) as e:
        print(f"list_skips: cannot read the test results {sys.argv[1]}: {e}")
        return 0
    if not found:
        print("\nNo test was skipped.")
        return 0
    by_reason = {}
    for name, why in found:
        by_reason.setdefault(why, []).append(name)
    print(f"\n{len(found)} tests skipped:")
    for why, names in by_reason.items():
        print(f"  {why}: {len(names)}")
        for name in sorted(names):
            print(f"    {name}")
    print(f"{len(found)} test{'s' if len(found) > 1 else ''} skipped, for the reasons above.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
