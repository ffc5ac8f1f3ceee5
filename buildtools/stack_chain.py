#!/usr/bin/env python3
"""The deepest chain of stack frames of a DOS program, from its C++ call graph.

usage: stack_chain.py BUILD TARGET [ROOT] [--top N] [--fits BYTES]

Compiles each C++ source of TARGET again (its own compile command from `ninja -t
commands`, into a scratch directory) with gcc's -fcallgraph-info=su, which writes each
function's frame and calls, and follows the calls from ROOT (default RuntimeMain, the
run time's frame above ProgramMain) to the chain whose frames add up the most. Each
call adds its 4-byte return address. With --fits, exits 1 when the chain takes more
than BYTES (the stack less the margin left for BIOS and DOS).

An indirect call (a virtual function, an exit procedure) counts as the deepest of the
functions whose address the program's objects take (a vtable or a pointer refers to
them with an absolute relocation, where a direct call is relative) and whose name is
the one the call's source line names before the call's column: every override of that
virtual function; all of them for a call through a pointer. A chain does not pass
through one of them twice. The NASM routines have no call graph: their own use is the
table below, read from their sources; a call to a function in neither fails the
measure. BIOS and DOS code that runs on the program's stack (INT 10h, hardware
interrupts) is not in the chain: the program's STACK leaves a margin for it."""

import argparse
import glob
import os
import re
import shlex
import subprocess
import sys
import tempfile

# Bytes below the return address of the call into each NASM routine, from its pushes.
ASM_FRAMES = {
    # pushad, DS, ES; up to 6 words; the far return; FRAMEDEC's routine: BP, DS, its
    # count of lines, with room to spare.
    "FarCall": 36 + 12 + 4 + 16,
    # pushad, DS, ES; the block's flags, DS and ES; the INT's own frame. What the BIOS
    # or DOS takes beyond that is the margin's.
    "IntCall": 36 + 8 + 6,
    "CopyFar": 36,                # pushad, DS, ES
    "ScreenBlit": 40, "FillScratch": 40, "LatchCopy": 40,  # pushad, DS, ES, SI, DI
    "ClearScreenSegment": 14,     # EAX, ECX, EDI, ES
    "FarFill": 34, "FarScatter": 34,  # pushad, ES
    "WaitRetrace": 8,             # EDX, EAX
    "PitClock": 12,               # ECX, EDX, ES, flags
    "CheckSegmentPixels": 18 + 28 + 2,    # EBP, EBX, ESI, EDI, DS; its locals; DI
    "RepairSegmentByteRun": 20 + 28,      # EBP, EBX, ESI, EDI, ES, DS; its locals
    "RepairSegmentWordDelta": 22 + 42 + 4,  # EBP, EBX, ESI, EDI, FS, ES, DS; its locals; DI, CX
}

# A constructor or destructor has its complete-object name (C1, D1) at the call and
# its base-object name (C2, D2) at the body: gcc makes one the other's alias.
ALIAS = re.compile(r"([CD])1E")
NODE = re.compile(r'node: \{ title: "([^"]+)" label: "([^"]*)"')
EDGE = re.compile(r'edge: \{ sourcename: "([^"]+)" targetname: "([^"]+)" label: "([^"]*)"')
BYTES = re.compile(r"\\n(\d+) bytes \((static|dynamic)")


def compile_graphs(build, target, scratch):
    commands = subprocess.run(["ninja", "-C", build, "-t", "commands", target], check=True,
                              capture_output=True, text=True).stdout.splitlines()
    objects = []
    for n, line in enumerate(c for c in commands if " -m16 " in c and " -c " in c):
        words = shlex.split(line)
        out = os.path.join(scratch, f"o{n}.o")
        words[words.index("-o") + 1] = out
        for flag in ("-MD", "-MT", "-MF"):
            while flag in words:
                i = words.index(flag)
                del words[i:i + (1 if flag == "-MD" else 2)]
        subprocess.run(words + ["-fcallgraph-info=su"], check=True, cwd=build)
        objects.append(out)
    return objects


def address_taken(objects):
    """Functions an absolute relocation refers to: vtable slots, function pointers."""
    taken = set()
    for obj in objects:
        text = subprocess.run(["objdump", "-r", obj], check=True, capture_output=True,
                              text=True).stdout
        section = ""
        for line in text.splitlines():
            m = re.match(r"RELOCATION RECORDS FOR \[(.*)\]", line)
            if m:
                section = m.group(1)
                continue
            parts = line.split()
            if len(parts) == 3 and parts[1] in ("R_386_32", "R_386_16") and \
                    not section.startswith(".debug"):
                symbol = parts[2].split("+")[0].split("-")[0]
                # A local function is named by its section (-ffunction-sections); a
                # switch's jump table in .rodata.<function> refers to its own function.
                if symbol.startswith(".text."):
                    symbol = symbol[len(".text."):]
                    if section == ".rodata." + symbol:
                        continue
                taken.add(symbol)
    return taken


def read_graphs(scratch):
    frames, calls, dynamic, sites = {}, {}, set(), {}
    for path in glob.glob(os.path.join(scratch, "*.ci")):
        for line in open(path):
            m = NODE.match(line)
            if m:
                title, label = m.groups()
                title = ALIAS.sub(r"\g<1>2E", title)
                b = BYTES.search(label)
                if b:
                    frames[title] = max(frames.get(title, 0), int(b.group(1)))
                    if b.group(2) == "dynamic":
                        dynamic.add(title)
                continue
            m = EDGE.match(line)
            if m:
                source = ALIAS.sub(r"\g<1>2E", m.group(1))
                calls.setdefault(source, set()).add(ALIAS.sub(r"\g<1>2E", m.group(2)))
                if m.group(2) == "__indirect_call":
                    sites.setdefault(source, set()).add(m.group(3))
    return frames, calls, dynamic, sites


def called_name(site):
    """The name the source names just before the call's column, as in `bytes.Get(`."""
    path, line, column = site.rsplit(":", 2)
    try:
        text = open(path).read().splitlines()[int(line) - 1][:int(column) - 1]
    except (OSError, IndexError):
        return None
    m = re.search(r"([A-Za-z_]\w*)\s*$", text)
    return m.group(1) if m else None


def method_name(pretty):
    """Get of ChunkWalk::(anonymous namespace)::ChunkData::Get(unsigned int)."""
    return pretty.replace("(anonymous namespace)", "").split("(")[0].split("::")[-1].strip()


def demangle(names):
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True,
                         text=True).stdout.splitlines()
    return out


def measure(frames, calls, sites, taken, root):
    """(bytes, chain, calls to functions of no known frame, indirect targets, the
    deepest-chain function) from ROOT over the graphs read, the NASM frames added."""
    frames = dict(frames, **ASM_FRAMES)
    # A local function's title carries its file: "file.cc:name".
    by_symbol = {t.split(":")[-1]: t for t in frames}
    targets = sorted(t for t in frames if t.split(":")[-1] in taken)
    names = dict(zip(targets, map(method_name, demangle([t.split(":")[-1] for t in targets]))))
    unknown = set()

    def callees_of(node):
        out, indirect = set(), set()
        for site in sites.get(node, ()):
            name = called_name(site)
            matching = {t for t in targets if names[t] == name}
            indirect |= matching or set(targets)
        for c in calls.get(node, ()):
            if c == "__indirect_call":
                continue
            if c not in frames and c.split(":")[-1] in by_symbol:
                c = by_symbol[c.split(":")[-1]]
            if c not in frames:
                unknown.add(c)
                continue
            out.add(c)
        return out, indirect

    graph = {n: callees_of(n) for n in set(frames) | set(calls)}
    # A function that can reach itself by direct calls (VgaDevice::Copy through
    # CopyByPlanes) is counted twice on a chain: its recursion goes one level deep.
    cyclic = set()
    for n in graph:
        seen, todo = set(), list(graph[n][0])
        while todo:
            c = todo.pop()
            if c not in seen:
                seen.add(c)
                todo.extend(graph.get(c, ((), ()))[0])
        if n in seen:
            cyclic.add(n)
    tracked = cyclic | set(targets)
    memo = {}

    def deepest(node, path=()):
        key = (node, tuple(sorted(c for c in path if c in tracked)))
        if key in memo:
            return memo[key]
        best = (0, [])
        direct, indirect = graph.get(node, ((), ()))
        here = path + (node,)
        for c in list(direct) + [t for t in indirect if t not in here]:
            if here.count(c) >= 2:
                continue
            d = deepest(c, here)
            if d[0] > best[0]:
                best = d
        r = (frames.get(node, 0) + 4 + best[0], [node] + best[1])
        memo[key] = r
        return r

    total, chain = deepest(root)
    return total, chain, unknown, targets, deepest


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("build")
    p.add_argument("target")
    p.add_argument("root", nargs="?", default="RuntimeMain")
    p.add_argument("--fits", type=int, help="fail when the chain takes more bytes")
    p.add_argument("--top", type=int, default=8, help="deepest calls of the root to list")
    a = p.parse_args()
    with tempfile.TemporaryDirectory() as scratch:
        objects = compile_graphs(a.build, a.target, scratch)
        taken = address_taken(objects)
        frames, calls, dynamic, sites = read_graphs(scratch)
    total, chain, unknown, targets, deepest = measure(frames, calls, sites, taken, a.root)
    frames = dict(frames, **ASM_FRAMES)
    if unknown:
        sys.exit("calls to functions of no known frame: " + ", ".join(demangle(sorted(unknown))))
    print(f"deepest chain from {demangle([a.root])[0]}: {total} bytes")
    for name, pretty in zip(chain, demangle([c.split(":")[-1] for c in chain])):
        mark = " (dynamic)" if name in dynamic else ""
        print(f"  {frames.get(name, 0):6}{mark}  {pretty[:110]}")
    print(f"indirect calls: {len(targets)} address-taken functions, matched by name")
    print("deepest calls of the root:")
    for c in sorted(calls.get(a.root, ()), key=lambda c: -deepest(c)[0] if c in frames else 0)[:a.top]:
        if c in frames:
            print(f"  {deepest(c)[0]:6}  {demangle([c.split(':')[-1]])[0][:110]}")
    if a.fits is not None and total > a.fits:
        print(f"FAIL: the chain takes {total} bytes, more than the {a.fits} it may take")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
