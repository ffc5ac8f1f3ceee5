"""buildtools/stack_chain.py on a small program of its own, compiled as a DOS program's
sources are (gcc -m16, -fcallgraph-info=su): a virtual call counts as the deepest
override of the function it names, not of another virtual function; a call through a
pointer as the deepest function whose address is taken; a recursion one level deep;
a call to a function of no known frame is reported, not counted as nothing.

usage: stack_chain_test.py STACK_CHAIN.PY"""

import importlib.util
import os
import subprocess
import sys

from machines import checks

SOURCE = r'''
struct Bytes {
  virtual int Get(int at) = 0;
  virtual int Put(int at) = 0;
};
// Get's frame is the larger of the two Gets; Put's, larger than both, is no Get.
struct Small : Bytes {
  int Get(int at) override { volatile char b[16]; b[at & 15] = 1; return b[0]; }
  int Put(int at) override { volatile char b[8]; b[at & 7] = 1; return b[1]; }
};
struct Large : Bytes {
  int Get(int at) override { volatile char b[600]; b[at % 600] = 1; return b[3]; }
  int Put(int at) override { volatile char b[2000]; b[at % 2000] = 1; return b[5]; }
};
[[gnu::noinline]] int Walk(Bytes& bytes, int at) { return bytes.Get(at) + 1; }
[[gnu::noinline]] int Deep(int n) {
  volatile char b[100];
  b[n % 100] = 2;
  return n ? Deep(n - 1) + b[n % 100] : 0;
}
void (*Hook)();
[[gnu::noinline]] void Run() { Hook(); }
int Elsewhere(int);
[[gnu::noinline]] int Outside(int n) { return Elsewhere(n) + 1; }
Small small;
Large large;
int Root(int n) {
  Bytes* b = n ? static_cast<Bytes*>(&small) : &large;
  return Walk(*b, n) + Deep(n) + Outside(n);
}
'''

FLAGS = ["-m16", "-march=i386", "-Os", "-ffreestanding", "-fno-exceptions", "-fno-rtti",
         "-fno-pic", "-fno-pie", "-fno-asynchronous-unwind-tables", "-ffunction-sections",
         "-fdata-sections", "-fno-devirtualize-speculatively"]


def main():
    spec = importlib.util.spec_from_file_location("stack_chain", sys.argv[1])
    sc = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(sc)
    with checks.scratch("stack_chain_") as work:
        source = os.path.join(work, "fixture.cc")
        open(source, "w").write(SOURCE)
        obj = os.path.join(work, "fixture.o")
        subprocess.run(["c++", *FLAGS, "-fcallgraph-info=su", "-c", source, "-o", obj],
                       check=True, cwd=work)
        frames, calls, _, sites = sc.read_graphs(work)
        taken = sc.address_taken([obj])

        def chain(root):
            total, names, unknown, _, _ = sc.measure(frames, calls, sites, taken, root)
            return total, [sc.demangle([n.split(":")[-1]])[0].split("(")[0] for n in names], unknown

        def frame(name):
            return next(b for t, b in frames.items() if sc.demangle([t.split(":")[-1]])[0]
                        .split("(")[0] == name)

        total, names, unknown = chain("_Z4WalkR5Bytesi")
        checks.check(names == ["Walk", "Large::Get"] and
                     total == frame("Walk") + frame("Large::Get") + 8,
                     f"a virtual call to Get: the larger Get, not the larger Put ({names}, {total})")
        total, names, _ = chain("_Z4Deepi")
        checks.check(names == ["Deep", "Deep"] and total == 2 * (frame("Deep") + 4),
                     f"a recursion counts its function twice ({names}, {total})")
        total, names, _ = chain("_Z3Runv")
        checks.check(names == ["Run", "Large::Put"],
                     f"a call through a pointer: the deepest address-taken function ({names})")
        checks.check(any("Elsewhere" in u for u in unknown),
                     f"a call to a function of no known frame is reported ({sorted(unknown)})")
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
