#!/usr/bin/env python3
"""Inputs of about a megabyte shaped to make the output or the work grow
faster than the input, run through the program one by one.

    amplification.py CORVANE [--only NAME,...] [--keep DIR]

Prints one line per case: the bytes of input, the bytes written, the seconds
taken and the exit status. Fails (exit status 1) when a case writes more than
MAX_OUTPUT bytes or ends in anything but exit status 0 or 1 (a crash, a
sanitizer report, a hang cut by the time-out). The time is printed, not
checked: `make bench` measures the worst case on an optimised build.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

MAX_OUTPUT = 100 * 1000 * 1000
INPUT_SIZE = 1000 * 1000


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="") as f:
        f.write(text)


def fill(head, item, tail, size=INPUT_SIZE):
    """head, then item(0), item(1), ... while the whole stays within size."""
    parts = [head]
    total = len(head) + len(tail)
    n = 0
    while True:
        piece = item(n)
        if total + len(piece) > size:
            break
        parts.append(piece)
        total += len(piece)
        n += 1
    parts.append(tail)
    return "".join(parts)


# Each case writes its files into `d` and returns the arguments.

def include_doubling(d):
    # Each file includes the next twice: 2^40 includes from 40 short files.
    for i in range(40):
        write(f"{d}/f{i}.inc", f"{{$I f{i + 1}.inc}}{{$I f{i + 1}.inc}}\n")
    write(f"{d}/f40.inc", "const Leaf = 1;\n")
    write(f"{d}/Bomb.pas", "unit Bomb; interface {$I f0.inc} implementation end.\n")
    write(f"{d}/Next.pas", "unit Next; interface const A = 1; implementation end.\n")
    return ["Bomb.pas", "Next.pas"]


def ancestor_chain(d):
    # T0 = class(T1), T1 = class(T2), ...: every page draws its ancestors.
    write(f"{d}/Chain.pas", fill("unit Chain;\ninterface\ntype\n",
                                 lambda n: f"  T{n} = class(T{n + 1}) end;\n", "implementation\nend.\n"))
    return ["Chain.pas"]


def shared_chain(d):
    # A chain of 1,000 classes, and as many classes as fit below its last one.
    chain = "".join(f"  C{n} = class(C{n + 1}) end;\n" for n in range(1000))
    write(f"{d}/Shared.pas", fill("unit Shared;\ninterface\ntype\n" + chain,
                                  lambda n: f"  L{n} = class(C0) end;\n", "implementation\nend.\n"))
    return ["Shared.pas"]


def empty_classes(d):
    # The smallest class declaration: every one gets a page of its own.
    write(f"{d}/K.pas", fill("unit K;interface type ", lambda n: f"T{n}=class end;", "implementation end."))
    return ["K.pas"]


def dense_constants(d):
    write(f"{d}/C.pas", fill("unit C;\ninterface\nconst\n", lambda n: f"a{n}=1;", "\nimplementation\nend.\n"))
    return ["C.pas"]


def shared_include(d):
    # Many units include one large file of declarations.
    write(f"{d}/decls.inc", fill("const\n", lambda n: f"a{n}=1;", "\n", INPUT_SIZE // 2))
    names = [f"U{n}.pas" for n in range(2000)]
    for n, name in enumerate(names):
        write(f"{d}/{name}", f"unit U{n}; interface {{$I decls.inc}} implementation end.\n")
    return names


def include_folders(d):
    # Include files in folders nested 200 deep, each including the next one
    # twice through a relative path.
    path = d
    for level in range(200):
        write(f"{path}/i.inc", "{$I s/i.inc}{$I s/i.inc}\n")
        path += "/s"
    write(f"{path}/i.inc", "const Leaf = 1;\n")
    write(f"{d}/Deep.pas", "unit Deep; interface {$I i.inc} implementation end.\n")
    return ["Deep.pas"]


def units_using_each_other(d):
    count = 350
    for n in range(count):
        uses = ", ".join(f"U{m}" for m in range(count) if m != n)
        write(f"{d}/U{n}.pas", f"unit U{n};\ninterface\nuses {uses};\nconst C{n} = 1;\nimplementation\nend.\n")
    return ["U0.pas"]


def used_unit_chain(d):
    # U0 uses U1, which uses U2, ...
    count = 10000
    for n in range(count):
        uses = f"uses U{n + 1};\n" if n + 1 < count else ""
        write(f"{d}/U{n}.pas", f"unit U{n};\ninterface\n{uses}implementation\nend.\n")
    return ["U0.pas"]


def list_of_spellings(d):
    # One file named in a list in tens of thousands of spellings.
    write(f"{d}/One.pas", "unit One; interface const A = 1; implementation end.\n")
    os.makedirs(f"{d}/a/b", exist_ok=True)
    spellings = ["One.pas", "./One.pas", "ONE.PAS", "a/../One.pas", "a/b/../../One.pas", ".//One.pas"]
    write(f"{d}/list.txt", fill("", lambda n: "./" * (n % 7) + spellings[n % len(spellings)] + "\n", ""))
    return ["-Slist.txt"]


def contents_sections(d):
    # A contents file that asks for the list of all classes on every line.
    write(f"{d}/K.pas", "unit K; interface type\n" + "".join(f"T{n} = class end;\n" for n in range(200)) +
          "implementation end.\n")
    write(f"{d}/contents.txt", fill("", lambda n: f"Classes {n}=@Classes\n", "", INPUT_SIZE - 4000))
    return ["-OHtmlHelp", "-Ccontents.txt", "K.pas"]


def head_and_foot(d):
    # Head and foot files repeated on every page.
    write(f"{d}/head.html", "<P>" + "h" * 300000 + "</P>")
    write(f"{d}/foot.html", "<P>" + "f" * 300000 + "</P>")
    write(f"{d}/K.pas", fill("unit K;interface type ", lambda n: f"T{n}=class end;", "implementation end.",
                             INPUT_SIZE - 600010))
    return ["-Hhead.html", "-Ffoot.html", "K.pas"]


CASES = [include_doubling, ancestor_chain, shared_chain, empty_classes, dense_constants, shared_include,
         include_folders, units_using_each_other, used_unit_chain, list_of_spellings, contents_sections,
         head_and_foot]


def tree_size(root):
    total = 0
    for folder, _, files in os.walk(root):
        for name in files:
            total += os.path.getsize(os.path.join(folder, name))
    return total


def run_case(program, case, work, timeout):
    source = os.path.join(work, "in")
    output = os.path.join(work, "out")
    args = case(source)
    input_size = tree_size(source)
    env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000", XDG_CONFIG_HOME=os.path.join(work, "config"))
    start = time.monotonic()
    try:
        result = subprocess.run([program, "-E" + output] + args, cwd=source, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=timeout, check=False)
        status, printed = result.returncode, result.stdout.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        status, printed = "time-out", ""
    seconds = time.monotonic() - start
    return input_size, tree_size(output) if os.path.isdir(output) else 0, seconds, status, printed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--only", default="")
    parser.add_argument("--keep", default="")
    parser.add_argument("--timeout", type=float, default=600)
    options = parser.parse_args()
    program = os.path.abspath(options.program)
    chosen = [c for c in CASES if not options.only or c.__name__ in options.only.split(",")]
    failures = 0
    print(f"{'case':<24} {'input':>10} {'output':>12} {'seconds':>8}  status")
    for case in chosen:
        work = tempfile.mkdtemp(prefix="corvane-amp.")
        try:
            input_size, output_size, seconds, status, printed = run_case(program, case, work, options.timeout)
        finally:
            if options.keep:
                shutil.copytree(work, os.path.join(options.keep, case.__name__), dirs_exist_ok=True)
            shutil.rmtree(work, ignore_errors=True)
        problem = ""
        if status not in (0, 1):
            problem = f"ended with status {status}"
        elif input_size > INPUT_SIZE + 10000:
            problem = "input larger than the case allows"
        elif output_size > MAX_OUTPUT:
            problem = f"wrote more than {MAX_OUTPUT} bytes"
        print(f"{case.__name__:<24} {input_size:>10} {output_size:>12} {seconds:>8.2f}  {status} {problem}",
              flush=True)
        if problem:
            failures += 1
            print("  last lines printed:\n    " + "\n    ".join(printed.splitlines()[-5:]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
