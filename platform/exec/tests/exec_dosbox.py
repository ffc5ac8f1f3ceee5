"""Exec and the critical-error handler in DOSBox.

usage: exec_dosbox.py DOS_DIR HEAP_BYTES

EXECTEST starts CHILD (which reports its tail, environment and memory and ends with exit
code 7) and a set of starts that must fail, each with its own code and without any
prompt: a prompt would stop the batch until the deadline. The codes of the failing
starts are those DOSBox 0.74 gives; MS-DOS gives 3 where DOSBox gives 2 for a missing
folder or drive (see the table). HEAP_BYTES is the heap EXECTEST is built with: with
memory enough it gets all of it.
"""

import os
import struct
import sys

import machines
from machines import dosmemory
from machines.checks import check, verdict

# path, DosError in DOSBox 0.74, what the case is
STARTS = [
    ("C:\\CHILD.EXE", 0, "a program that ends with exit code 7"),
    ("C:\\MISSING.EXE", 2, "missing program"),
    ("C:\\NODIR\\CHILD.EXE", 2, "missing folder (MS-DOS: 3)"),
    ("Q:\\CHILD.EXE", 2, "drive that is not there (MS-DOS: 15 or 3)"),
    ("C:\\SUBDIR", 2, "a folder, not a file"),
    ("C:\\EMPTY.EXE", 5, "empty file, not executable"),
    ("C:\\BIGMEM.EXE", 8, "header asking for more memory than there is"),
]


# The heap a start with too little memory for the whole budget should still get.
LOW_HEAP = 2000


def big_memory_exe():
    """A valid MZ file whose minimum allocation (FFFFh paragraphs) no machine has."""
    code = bytes([0xB8, 0x00, 0x4C, 0xCD, 0x21])  # mov ax, 4C00h; int 21h
    header = b"MZ" + struct.pack("<13H", 32 + len(code), 1, 0, 2, 0xFFFF, 0xFFFF, 0, 0x100, 0, 0, 0, 0x1C, 0)
    return header.ljust(32, b"\0") + code


def main():
    ap = machines.scenario_arguments(names=("dosbox",))
    ap.add_argument("dos_dir")
    ap.add_argument("whole_heap", type=int)
    a = ap.parse_args()
    dos_dir, whole_heap = a.dos_dir, a.whole_heap
    files = {exe: os.path.join(dos_dir, exe) for exe in ("EXECTEST.EXE", "CHILD.EXE", "FILLMEM.EXE")}
    files.update({"SUBDIR\\KEEP.TXT": b"", "EMPTY.EXE": b"", "BIGMEM.EXE": big_memory_exe()})
    commands = ["set KTEST=from the parent", "EXECTEST /MEM > OUT.TXT", "EXECTEST /CRIT >> OUT.TXT",
                "EXECTEST C:\\CHILD.EXE hello  world >> OUT.TXT"]
    commands += [f"EXECTEST {path} >> OUT.TXT" for path, _, _ in STARTS[1:]]
    # Last, as FILLMEM stays resident: less free memory than EXECTEST's budget, room
    # for LOW_HEAP bytes of heap beyond code, data and stack.
    low_block = dosmemory.block_paragraphs(files["EXECTEST.EXE"], "min") + LOW_HEAP // 16
    commands += [f"FILLMEM {low_block} > FILL.TXT", "EXECTEST /MEM > LOW.TXT"]
    with machines.open(a.machine, {"c": files}, commands) as m:
        ended = m.wait_stopped(40)
        check(ended, "DOSBox ended by itself: no start waited for an answer")

        def written(name):
            data = m.read_file("c", name)
            return None if data is None else data.decode(errors="replace")
        out, child_txt, low_txt, fill_txt = (written(n) for n in
                                             ("OUT.TXT", "CHILD.TXT", "LOW.TXT", "FILL.TXT"))
    lines = (out or "").splitlines()
    results = {}
    for line in lines:
        words = line.split()
        results[words[0] if words[0] != "exec" else words[1]] = words[1:]

    for path, code, what in STARTS:
        got = results.get(path)
        check(got is not None and int(got[1]) == code,
              f"{what}: {path} gives DosError {got[1] if got else 'nothing'}, expected {code}")
    child = results.get("C:\\CHILD.EXE")
    check(child is not None and child[2] == "7", f"the child's exit code 7 is read back ({child})")

    report = dict(l.split("=", 1)
                  for l in (child_txt or "").splitlines())
    check(report.get("tail") == "[ hello world]", f"command tail as the child sees it: {report.get('tail')}")
    check(report.get("cr") == "yes", "the tail ends with CR")
    check(report.get("env") == "[from the parent]", f"environment copied: KTEST={report.get('env')}")

    crit = results.get("crit")
    check(crit == ["3", "152", "2"],
          f"INT 24h 'not ready' is failed (AL 3), maps to 152, and does not stick to the next start: {crit}")

    # Memory: our block is the header's budget (DOSBox counts the image in whole
    # 512-byte pages, so it may be up to 31 paragraphs more), and a started program
    # gets all the rest but the copy of the environment.
    mem = results.get("mem")
    if mem and report.get("free"):
        block, budget, free, heap = (int(v) for v in mem)
        check(heap == whole_heap, f"with memory enough, the whole heap: {heap} bytes")
        child_free, child_block = int(report["free"]), int(report["block"])
        check(budget <= block <= budget + 31, f"our block {block} paragraphs for a budget of {budget}")
        taken = free - child_free - child_block
        check(0 < taken <= 40, f"free before the start {free}, the child's block {child_block}, "
                               f"free in the child {child_free}: {taken} paragraphs for its environment")
    else:
        check(False, f"memory figures reported ({mem}, {report.get('free')})")

    # With less free memory than the budget the program still starts; its heap ends
    # with the block DOS gave. FILLMEM sizes the room by its own environment, which
    # EXECTEST's copy may differ from by a paragraph or two.
    low = (low_txt or "").split()
    fill = (fill_txt or "").strip()
    check(len(low) == 5 and low[0] == "mem", f"started with too little memory for its budget: {low} ({fill})")
    if len(low) == 5:
        block, budget, heap = int(low[1]), int(low[2]), int(low[4])
        check(block < budget and abs(heap - LOW_HEAP) <= 48,
              f"block {block} paragraphs of a budget of {budget}: a heap of {heap} bytes "
              f"(about {LOW_HEAP})")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
