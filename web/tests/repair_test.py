"""The build's repair of the emulator's text rows (web/mkweb.py) takes only the pinned
libv86.js and says so otherwise: the pinned file gives the repaired one; a file changed
anywhere, one repaired already, one cut short and an empty one each stop the build with
a message.

usage: repair_test.py NODE_MODULES_DIR"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))

from machines import checks  # noqa: E402
from machines.checks import check  # noqa: E402

import mkweb  # noqa: E402


def main():
    path = os.path.join(sys.argv[1], "v86", "build", mkweb.V86_FILE)
    if not os.path.isfile(path):
        print(f"skipped: {path} is missing (the build installs it with npm ci when npm is there)")
        return checks.SKIP
    pinned = open(path, "rb").read()
    repaired = mkweb.repaired_v86(pinned)
    check(mkweb.TEXT_ROW_REPAIR.encode() in repaired and len(repaired) ==
          len(pinned) + len(mkweb.TEXT_ROW_REPAIR) - len(mkweb.TEXT_ROW_START),
          "the pinned file: the row start repaired, nothing else changed in size")
    middle = len(pinned) // 2
    damages = {"one byte changed in the middle": pinned[:middle] + b"#" + pinned[middle + 1:],
               "repaired already": repaired,
               "cut short": pinned[:-100],
               "empty": b""}
    for what, data in damages.items():
        try:
            mkweb.repaired_v86(data)
            check(False, f"{what}: refused")
        except mkweb.BuildError as e:
            check("not the pinned one" in str(e), f"{what}: refused ({str(e)[:60]}...)")
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
