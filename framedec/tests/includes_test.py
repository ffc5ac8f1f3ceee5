#!/usr/bin/env python3
"""The entry includes as players use them, read back against the image itself.

FRAMEDEC.H compiles as C89 with every warning an error, its declarations accept
routines of the interface's signatures, and its 16-bit branch reads `far pascal`;
FDCONST.PAS compiles as a unit in Turbo-Pascal mode with procedure types of the same
signatures, FRAMEDEC.INC assembles with NASM; all three give each routine's offset,
argument bytes and direction-flag rule as the image has them: a near jump at the
offset, a `retf` of that many bytes in the routine, a `cld` in it or none.

usage: includes_test.py DOS_DIR   (the directory holding FRAMEDEC.EXE and the includes)
"""
import os
import re
import shutil
import subprocess
import sys

from machines.checks import check, scratch, verdict
from interface import ROUTINES, arg_bytes


def image_table(exe_path, work):
    """(offset, argument bytes removed, clears DF) per routine, from the code image."""
    code = os.path.join(work, "image.bin")
    with open(exe_path, "rb") as f, open(code, "wb") as out:
        out.write(f.read()[512:])
    listing = subprocess.run(
        ["objdump", "-D", "-b", "binary", "-mi8086", "-M", "intel", code],
        check=True, capture_output=True, text=True).stdout
    insns = []  # (address, text)
    for line in listing.splitlines():
        m = re.match(r"\s*([0-9a-f]+):\s+(?:[0-9a-f]{2} )+\s*(.*)", line)
        if m:
            insns.append((int(m.group(1), 16), m.group(2).split("#")[0].strip()))
    jumps = [(a, int(t.split()[-1], 16)) for a, t in insns
             if a < 3 * len(ROUTINES) and t.startswith("jmp")]
    table = []
    for k, (offset, target) in enumerate(jumps):
        end = jumps[k + 1][1] if k + 1 < len(jumps) else 0x10000
        body = [t for a, t in insns if target <= a < end]
        retfs = {int(t.split()[1], 16) for t in body if t.startswith("retf ")}
        table.append((offset, retfs, any(t == "cld" for t in body)))
    return table


def c_probe(dos_dir, work):
    """Compiles and runs a C89 program over FRAMEDEC.H; returns its output lines."""
    ctype = {"in": "const unsigned char FRAMEDEC_FAR *", "out": "unsigned char FRAMEDEC_FAR *",
             "word": "unsigned short "}
    src = ["#include <stdio.h>", '#include "FRAMEDEC.H"', ""]
    for name, args, _ in ROUTINES:
        params = ", ".join(f"{ctype[k]}{a}" for k, a in args)
        uses = " ".join(f"(void){a};" for _, a in args)
        src.append(f"static void FRAMEDEC_FAR FRAMEDEC_PASCAL Probe{name}({params}) {{ {uses} }}")
    src += ["", "int main(void) {"]
    src += [f"  {name}Proc p{name} = Probe{name};" for name, _, _ in ROUTINES]
    src += ["  DecodeByteRunProc at = FRAMEDEC_ENTRY_POINT(DecodeByteRunProc, 0x1234, 0x0003,",
            "                                              DecodeByteRun_ENTRY);"]
    src += [f'  printf("{name} %d %d %d %d\\n", {name}_ENTRY, {name}_ARGS, {name}_CLD,'
            f" p{name} != 0);" for name, _, _ in ROUTINES]
    src += ['  printf("header %d routines %d\\n", FRAMEDEC_HEADER_BYTES, FRAMEDEC_ROUTINES);',
            '  printf("entry point %lx\\n", (unsigned long)at);',
            "  return 0;", "}"]
    probe = os.path.join(work, "probe.c")
    with open(probe, "w") as f:
        f.write("\n".join(src) + "\n")
    return build_and_run(
        ["gcc", "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror", "-I", dos_dir,
         "-o", os.path.join(work, "probe"), probe], os.path.join(work, "probe"),
        "FRAMEDEC.H compiles with gcc -std=c89 -pedantic -Wall -Wextra -Werror and takes "
        "routines of the interface's signatures")


def build_and_run(command, program, what):
    """Compiles a probe (a check on the compiler's verdict) and returns what it prints."""
    build = subprocess.run(command, capture_output=True, text=True)
    check(build.returncode == 0,
          what + ("" if build.returncode == 0 else "\n" + build.stdout + build.stderr))
    if build.returncode:
        return []
    return subprocess.run([program], check=True, capture_output=True,
                          text=True).stdout.splitlines()


def c_sixteen_bit(dos_dir, work):
    """What a compiler with a 16-bit int sees: far pascal pointers to far data."""
    fake = os.path.join(work, "int16")
    os.makedirs(fake)
    with open(os.path.join(fake, "limits.h"), "w") as f:
        f.write("#define INT_MAX 32767\n")
    with open(os.path.join(work, "use16.c"), "w") as f:
        f.write('#include "FRAMEDEC.H"\n')
    out = subprocess.run(["gcc", "-E", "-P", "-I", fake, "-I", dos_dir,
                          os.path.join(work, "use16.c")],
                         check=True, capture_output=True, text=True).stdout
    text = " ".join(out.split())
    for name, args, _ in ROUTINES:
        params = ", ".join({"in": f"const unsigned char far *{a}",
                            "out": f"unsigned char far *{a}",
                            "word": f"unsigned short {a}"}[k] for k, a in args)
        want = f"typedef void (far pascal *{name}Proc)( {params});"
        check(want in text, f"16-bit compiler: {want}")


def pascal_probe(dos_dir, work):
    """Compiles and runs a Turbo-Pascal-mode program over the unit; returns its lines."""
    ptype = {"in": "Pointer", "out": "Pointer", "word": "Word"}
    src = ["{$F+}", "program Probe;", "uses FDConst;"]
    for name, args, _ in ROUTINES:
        params = "; ".join(f"{a}: {ptype[k]}" for k, a in args)
        src.append(f"procedure Probe{name}({params}); begin end;")
    src.append("var")
    src += [f"  P{name}: {name}Proc;" for name, _, _ in ROUTINES]
    src.append("begin")
    for name, _, _ in ROUTINES:
        src += [f"  P{name} := Probe{name};",
                f"  WriteLn('{name} ', {name}Entry, ' ', {name}Args, ' ', "
                f"Ord({name}ClearsDF), ' ', Ord(@P{name} <> nil));"]
    src += ["  WriteLn('header ', FrameDecHeaderBytes, ' routines ', FrameDecRoutines);",
            "end."]
    probe = os.path.join(work, "probe.pas")
    with open(probe, "w") as f:
        f.write("\n".join(src) + "\n")
    units = os.path.join(work, "units")
    os.makedirs(units)
    return build_and_run(
        ["fpc", "-Mtp", "-Sew", f"-Fu{dos_dir}", f"-FU{units}", f"-o{work}/pprobe", probe],
        os.path.join(work, "pprobe"),
        "FDCONST.PAS compiles as a unit with fpc -Mtp and takes procedures of the "
        "interface's signatures")


def nasm_values(dos_dir, work):
    """Assembles a table of FRAMEDEC.INC's equates with NASM; returns them as lines."""
    names = [f"{name}_{field}" for name, _, _ in ROUTINES for field in ("ENTRY", "ARGS", "CLD")]
    names += ["FRAMEDEC_HEADER_BYTES", "FRAMEDEC_ROUTINES"]
    src = os.path.join(work, "probe.asm")
    with open(src, "w") as f:
        f.write('%include "FRAMEDEC.INC"\n' + "".join(f"        dw {n}\n" for n in names))
    out = os.path.join(work, "probe.bin")
    build = subprocess.run(["nasm", "-w+all", "-w+error", "-f", "bin", f"-I{dos_dir}/",
                            "-o", out, src], capture_output=True, text=True)
    check(build.returncode == 0, "FRAMEDEC.INC assembles with NASM, all warnings errors"
          + ("" if build.returncode == 0 else "\n" + build.stderr))
    if build.returncode:
        return []
    data = open(out, "rb").read()
    words = [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]
    lines = [f"{name} {words[3 * k]} {words[3 * k + 1]} {words[3 * k + 2]} 1"
             for k, (name, _, _) in enumerate(ROUTINES)]
    return lines + [f"header {words[-2]} routines {words[-1]}"]


def main():
    dos_dir = os.path.abspath(sys.argv[1])
    for tool in ("gcc", "fpc", "nasm", "objdump"):
        if shutil.which(tool) is None:
            print(f"FAIL {tool} is not installed")
            return 1
    with scratch("fdinc-") as work:
        table = image_table(os.path.join(dos_dir, "FRAMEDEC.EXE"), work)
        check(len(table) == len(ROUTINES), f"image: {len(table)} jump-table entries")
        # What each include must print, taken from the image and the interface.
        want = []
        for (name, args, clears), (offset, retfs, has_cld) in zip(ROUTINES, table):
            size = arg_bytes(args)
            check(retfs == {size}, f"image: {name} returns with retf {size} ({sorted(retfs)})")
            check(has_cld == clears, f"image: {name} {'clears' if clears else 'keeps'} DF")
            want.append(f"{name} {offset} {size} {int(has_cld)} 1")
        want.append(f"header 512 routines {len(ROUTINES)}")

        for include, got in (("FRAMEDEC.INC", nasm_values(dos_dir, work)),
                             ("FRAMEDEC.H", c_probe(dos_dir, work)),
                             ("FDCONST.PAS", pascal_probe(dos_dir, work))):
            values = [line for line in got if not line.startswith("entry point")]
            check(values == want, f"{include}: offsets, argument bytes, DF rule as in the image"
                  + ("" if values == want else f"\n  got  {values}\n  want {want}"))
            if include == "FRAMEDEC.H" and got:
                # 0x1234:0x0003 plus the entry offset of routine 2, as a far pointer.
                check(got[-1] == f"entry point {0x12340000 + 3 + table[1][0]:x}",
                      f"FRAMEDEC_ENTRY_POINT builds segment:offset+entry ({got[-1]})")
        c_sixteen_bit(dos_dir, work)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
