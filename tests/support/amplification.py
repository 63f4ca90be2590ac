#!/usr/bin/env python3
"""Inputs of about a megabyte shaped to make the output or the work grow
faster than the input, run through the program one by one.

    amplification.py CORVANE [--only NAME,...] [--keep DIR]

Prints one line per case: the bytes of input, the bytes written (files and
standard output), the seconds taken, the peak memory and the exit status.
Fails (exit status 1) when a case writes more than MAX_OUTPUT bytes, ends in
anything but exit status 0 or 1 (a crash, a sanitizer report, a hang cut by
the time-out), or ends otherwise than the case expects (a case marked with
`expect` must end with that status; `whole` names a page it must write).
The time and memory are printed, not checked: `make bench` measures every
case on an optimised build against MAX_SECONDS and MAX_MEMORY_PER_MB.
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
# Goals that `make bench` checks on the optimised program.
MAX_SECONDS = 10
MAX_MEMORY_PER_MB = 500 * 1000 * 1000


def expect(status, whole=None):
    """Marks a case that must end with `status` (and write page `whole`)."""
    def mark(case):
        case.expected_status = status
        case.whole_page = whole
        return case
    return mark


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


@expect(0, whole="C0.html")
def deep_chain(d):
    # 1,000 classes each derived from the next, as the issue found them (28
    # KB): every page draws twenty ancestors at most, and all are written.
    write(f"{d}/Deep.pas", "unit Deep;\ninterface\ntype\n" +
          "".join(f"  C{n} = class(C{n + 1}) end;\n" for n in range(1000)) + "  C1000 = class end;\nimplementation\nend.\n")
    return ["Deep.pas"]


@expect(0, whole="Hierarchy.html")
def deep_chain_extensions(d):
    # The same chain with a member each, its inherited rows and the tree page.
    write(f"{d}/Deep.pas", "unit Deep;\ninterface\ntype\n" +
          "".join(f"  C{n} = class(C{n + 1}) procedure M{n}; end;\n" for n in range(1000)) +
          "  C1000 = class end;\nimplementation\nend.\n")
    return ["--inherited", "--hierarchy", "Deep.pas"]


def search_and_json(d):
    # The search index and the JSON model grow with every declaration.
    write(f"{d}/K.pas", fill("unit K;interface type ", lambda n: f"T{n}=class end;", "implementation end."))
    return ["--search", "--json=../out/model.json", "K.pas"]


def long_unit_name_warnings(d):
    # 1,000 classes in a unit whose name is 140 KB: every warning names it.
    name = "U" + "x" * 140000
    write(f"{d}/Long.pas", f"unit {name};interface type " + "".join(f"T{n}=class end;" for n in range(1000)) +
          "implementation end.")
    return ["--warnings", "Long.pas"]


def condition_symbols(d):
    # 30,000 symbols, then one {$IF} of 260,000 terms that each ask for one.
    defines = "".join(f"{{$DEFINE S{n}}}" for n in range(30000))
    condition = "+".join("X" for n in range(260000))
    write(f"{d}/If.pas", "unit If_;interface " + defines + "{$IF " + condition + " > 0}const Yes = 1;{$ENDIF}"
          " implementation end.")
    return ["If.pas"]


def condition_macros(d):
    # The same with macros, whose values the condition adds up.
    defines = "{$MACRO ON}" + "".join(f"{{$DEFINE S{n} := {n}}}" for n in range(25000))
    condition = "+".join(f"S{n % 25000}" for n in range(60000))
    write(f"{d}/If.pas", "unit If_;interface " + defines + "{$IF " + condition + " > 0}const Yes = 1;{$ENDIF}"
          " implementation end.")
    return ["If.pas"]


def defines_file(d):
    # 30,000 symbols read with -d, then a long {$IF} over them.
    write(f"{d}/symbols.txt", "".join(f"SYMBOL{n}\n" for n in range(30000)))
    condition = "+".join(f"SYMBOL{n % 30000}" for n in range(55000))
    write(f"{d}/If.pas", "unit If_;interface {$IF " + condition + " > 0}const Yes = 1;{$ENDIF} implementation end.")
    return ["-dsymbols.txt", "If.pas"]


def grouped_variables(d):
    # 10,001 variables of one group whose type text is 100 KB (the issue's
    # 159 KB of source): the type is stored once; the pages stop at the bound.
    names = ", ".join(f"v{n}" for n in range(10001))
    type_text = "record " + " ".join(f"f{n}: Integer;" for n in range(7500)) + " end"
    write(f"{d}/Group.pas", f"unit Group;\ninterface\nvar {names}: {type_text};\nimplementation\nend.\n")
    return ["--verbatim", "--json=../out/model.json", "Group.pas"]


def field_list(d):
    # 100,000 fields in one list of a class.
    names = ", ".join(f"f{n}" for n in range(100000))
    write(f"{d}/Fields.pas", f"unit Fields;\ninterface\ntype TF = class\n  {names}: Integer;\n  end;\n"
          "implementation\nend.\n")
    return ["--verbatim", "--json=../out/model.json", "Fields.pas"]


@expect(0, whole="TR.html")
def record_fields(d):
    # A megabyte of fields in one record that declares a method: read ahead
    # once to see that it is more than fields, then each a member with its
    # row, its entry in the JSON model and the search index, and its warning.
    write(f"{d}/R.pas", fill("unit R;\ninterface\n{$mode delphi}\ntype TR = record\n", lambda n: f"F{n}: Integer;\n",
                             "procedure P;\nend;\nimplementation\nend.\n"))
    return ["--records", "--inherited", "--search", "--warnings", "--coverage", "--json=../out/model.json", "R.pas"]


@expect(0, whole="Nested.html")
def nested_records(d):
    # Records nested 250 deep in type sections and 250 deep among the fields,
    # helpers for a type that is not documented, and records named like the
    # classes of another unit.
    nested = "".join(f"  N{n} = record type\n" for n in range(250)) + "  TLast = Integer;\n" + \
        "  procedure P; end;\n" * 250
    fields = "  TF = record procedure P; F: " + "record A: Integer; B: " * 250 + "Byte" + "; end" * 250 + "; end;\n"
    helpers = "".join(f"  H{n} = record helper(H{n + 1}) for TMissing procedure M{n}; end;\n" for n in range(1000))
    twins = "".join(f"  T{n} = record procedure P; end;\n" for n in range(1000))
    write(f"{d}/Nested.pas", "unit Nested;\ninterface\n{$mode delphi}\nuses Twins;\ntype\n" + nested + fields + helpers +
          twins + "implementation\nend.\n")
    write(f"{d}/Twins.pas", "unit Twins;\ninterface\ntype\n" +
          "".join(f"  T{n} = class procedure P; end;\n" for n in range(1000)) + "implementation\nend.\n")
    return ["--records", "--inherited", "--hierarchy", "--search", "--json=../out/model.json", "Nested.pas"]

def xmldoc_nesting(d):
    # A /// comment of a megabyte of nested tags.
    write(f"{d}/X.pas", fill("unit X;\ninterface\n/// <summary>", lambda n: "<b>", "\nconst A = 1;\nimplementation\nend.\n"))
    return ["--xmldoc", "X.pas"]


def xmldoc_attributes(d):
    # Tags whose attributes run on without end, each "<" starting another.
    write(f"{d}/X.pas", fill("unit X;\ninterface\n/// <summary>", lambda n: "<a y=", "\nconst A = 1;\nimplementation\nend.\n"))
    return ["--xmldoc", "--warnings", "X.pas"]


def utf16_source(d):
    # A megabyte of declarations saved as UTF-16, as the Delphi IDE saves.
    text = fill("unit W;interface const ", lambda n: f"Größe{n}=1;", "implementation end.", INPUT_SIZE // 2 - 1)
    with open(f"{d}/W.pas", "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    return ["W.pas"]


@expect(1)
def pipes_and_devices(d):
    # A named pipe as a source and matched by the pattern, devices as the
    # files of options: each is refused at once.
    os.makedirs(d, exist_ok=True)
    os.mkfifo(f"{d}/Pipe.pas")
    write(f"{d}/Good.pas", "unit Good; interface const A = 1; implementation end.\n")
    return ["-d/dev/zero", "*.pas", "/dev/urandom"]


CASES = [include_doubling, ancestor_chain, shared_chain, empty_classes, dense_constants, shared_include,
         include_folders, units_using_each_other, used_unit_chain, list_of_spellings, contents_sections,
         head_and_foot, deep_chain, deep_chain_extensions, search_and_json, long_unit_name_warnings,
         condition_symbols, condition_macros, defines_file, grouped_variables, field_list, record_fields,
         nested_records, xmldoc_nesting,
         xmldoc_attributes, utf16_source, pipes_and_devices]


def tree_size(root):
    total = 0
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                total += os.path.getsize(path)
    return total


def prepare(case, work):
    """Writes the case's input below `work`: its folder, the folder the
    documentation goes to, the arguments and the bytes of input."""
    source = os.path.join(work, "in")
    output = os.path.join(work, "out")
    os.makedirs(source, exist_ok=True)
    args = case(source)
    return source, output, ["-E" + output] + args, tree_size(source)


def wait_with_usage(child, timeout):
    """The exit status ("time-out" past `timeout` seconds) and the resource
    use of `child` alone, peak memory included."""
    deadline = time.monotonic() + timeout
    while True:
        pid, wait_status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid == child.pid:
            child.returncode = os.waitstatus_to_exitcode(wait_status)
            return child.returncode, usage
        if time.monotonic() > deadline:
            child.kill()
            _, _, usage = os.wait4(child.pid, 0)
            child.returncode = -9
            return "time-out", usage
        time.sleep(0.02)


def run_case(program, case, work, timeout):
    source, output, args, input_size = prepare(case, work)
    env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000", XDG_CONFIG_HOME=os.path.join(work, "config"))
    start = time.monotonic()
    printed_path = os.path.join(work, "printed.txt")
    with open(printed_path, "wb") as printed_file:
        child = subprocess.Popen([program] + args, cwd=source, env=env, stdout=printed_file,
                                 stderr=subprocess.STDOUT)
        status, usage = wait_with_usage(child, timeout)
    seconds = time.monotonic() - start
    peak = usage.ru_maxrss * 1024 if usage is not None else 0
    printed_size = os.path.getsize(printed_path)
    with open(printed_path, "rb") as f:
        printed = f.read()[-4000:].decode("utf-8", "replace")
    written = (tree_size(output) if os.path.isdir(output) else 0) + printed_size
    return input_size, written, seconds, peak, status, printed, output


def problem_of(case, input_size, written, status, output):
    if status not in (0, 1):
        return f"ended with status {status}"
    if input_size > INPUT_SIZE + 10000:
        return "input larger than the case allows"
    if written > MAX_OUTPUT:
        return f"wrote more than {MAX_OUTPUT} bytes"
    expected = getattr(case, "expected_status", None)
    if expected is not None and status != expected:
        return f"ended with status {status}, expected {expected}"
    whole = getattr(case, "whole_page", None)
    if whole and not os.path.isfile(os.path.join(output, whole)):
        return f"did not write {whole}"
    return ""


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
    print(f"{'case':<24} {'input':>10} {'written':>12} {'seconds':>8} {'peak MB':>8}  status")
    for case in chosen:
        work = tempfile.mkdtemp(prefix="corvane-amp.")
        try:
            input_size, written, seconds, peak, status, printed, output = run_case(program, case, work, options.timeout)
            problem = problem_of(case, input_size, written, status, output)
        finally:
            if options.keep:
                shutil.copytree(work, os.path.join(options.keep, case.__name__), dirs_exist_ok=True)
            shutil.rmtree(work, ignore_errors=True)
        print(f"{case.__name__:<24} {input_size:>10} {written:>12} {seconds:>8.2f} {peak / 1e6:>8.1f}  {status} {problem}",
              flush=True)
        if problem:
            failures += 1
            print("  last lines printed:\n    " + "\n    ".join(printed.splitlines()[-5:]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
