#!/usr/bin/env python3
"""Compares the classes and members that Corvane's parser reads from a list of
Free Pascal units with those that Free Pascal's makeskel lists for the same
units, and reports per list: classes matched, members matched, members
invented (Corvane has them, makeskel not) and members lost (makeskel has them,
Corvane not).

    tools/member_oracle.py CORVANE_MEMBERS LIST... [--details]

CORVANE_MEMBERS is the program built from tools/corvane_members.cpp; LIST
names units relative to the Free Pascal source tree. Both sides read each unit
on its own with the same include directories and the one symbol that makeskel
cannot be told to drop, FPC (its target symbols are removed). Compared are classes, objects, interfaces,
dispinterfaces, helpers and the records that Corvane reads with --records (those
that declare more than fields) with their fields, methods and properties, and
the names a record's variant part declares with makeskel's fields of the same
name. Nested class-like types count as classes of their own, named after the
types around them (TList.TEnumerator), as makeskel names them; class constants,
the other nested types and the properties of objects are left out,
and so are records that declare fields alone, which stay plain types (unless
makeskel finds more than fields in one: then it counts as lost). Operators
are compared by what they do, makeskel's "add(A,B):A" with "+" or "Add".
Cases where makeskel is wrong or reads another conditional branch are listed
with their reason in tools/member_oracle_exclusions.txt.
"""
import argparse
import collections
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

FPC_SOURCE_CANDIDATES = ["/usr/share/fpcsrc/3.2.2"]
RTL_INCLUDES = ["rtl/inc", "rtl/objpas", "rtl/objpas/sysutils", "rtl/objpas/classes", "rtl/unix",
                "rtl/linux", "rtl/linux/x86_64", "rtl/x86_64"]
# What makeskel defines by itself for its Linux x86_64 target.
MAKESKEL_DEFINES = ["FPK", "LINUX", "UNIX", "CPUX86_64", "CPU64"]
# What makeskel defines whatever it is told; Corvane's side gets it too.
SHARED_DEFINES = ["FPC"]
# makeskel's element kinds of class-like types, and Corvane's kind for each.
CLASS_KINDS = {
    "class": "class", "object": "object", "interface": "interface", "ObjKind(6)": "dispinterface",
    "class helper type": "class", "record helper type": "class", "type helper type": "class",
    "ObjKind(3)": "class", "ObjKind(7)": "interface", "ObjKind(8)": "class", "ObjKind(9)": "class",
    "ObjKind(10)": "interface", "record type": "record",
}
# makeskel names an operator by what it does; both sides compare the symbol.
OPERATOR_SYMBOLS = {
    "add": "+", "positive": "+", "subtract": "-", "negative": "-", "multiply": "*", "divide": "/",
    "lessthan": "<", "equal": "=", "greaterthan": ">", "assign": ":=", "notequal": "<>",
    "lessthanorequal": "<=", "greaterthanorequal": ">=", "power": "**", "symmetricaldifference": "><",
    "modulus": "mod", "intdivide": "div", "leftshift": "shl", "rightshift": "shr", "bitwiseor": "or",
    "logicalor": "or", "bitwiseand": "and", "logicaland": "and", "bitwisexor": "xor", "logicalxor": "xor",
    "logicalnot": "not",
}
MEMBER_KINDS = {"variable", "property", "procedure", "function", "constructor", "destructor",
                "class procedure", "class function", "class constructor", "class destructor",
                "operator", "class operator"}
ELEMENT = re.compile(r'<!-- (.*?) Visibility: [\w ]+ -->\s*<element name="([^"]*)"')
EXCLUSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "member_oracle_exclusions.txt")


def fpc_source():
    for candidate in FPC_SOURCE_CANDIDATES:
        if os.path.isdir(os.path.join(candidate, "packages")):
            return candidate
    return None


def include_dirs(root, files):
    """The run-time library's include folders and every folder of the listed
    packages that holds include files, as tools/corpus.sh gives them."""
    dirs = [os.path.join(root, d) for d in RTL_INCLUDES]
    packages = []
    for f in files:
        if not f.startswith(root + "/"):
            continue
        parts = os.path.relpath(f, root).split("/")
        package = "/".join(parts[:2]) if parts[0] == "packages" else parts[0]
        if package not in packages:
            packages.append(package)
    for package in packages:
        found = set()
        for folder, _, names in os.walk(os.path.join(root, package)):
            if any(n.lower().endswith(".inc") for n in names):
                found.add(folder)
        dirs.extend(sorted(found))
    seen = set()
    return [d for d in dirs if not (d in seen or seen.add(d))]


def fold(name):
    return name.lower()


def member_key(name, kind):
    """The folded name a member is compared by: an operator's symbol."""
    if kind in ("operator", "class operator"):
        name = name.split("(", 1)[0]
        return OPERATOR_SYMBOLS.get(fold(name), fold(name))
    return fold(name)


class UnitView:
    """Classes (folded name -> (name, kind)) and their members (folded class
    name -> {folded member name: (name, kind)}) of one unit, or its error."""

    def __init__(self):
        self.classes = {}
        self.members = collections.defaultdict(dict)
        self.error = None
        self.rewritten = False


def corvane_view(program, files, includes):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as listing:
        listing.write("\n".join(files) + "\n")
    try:
        out = subprocess.run([program, listing.name] + ["-I" + d for d in includes] + ["-D" + d for d in SHARED_DEFINES],
                             capture_output=True, text=True, errors="replace", check=True).stdout
    finally:
        os.unlink(listing.name)
    views = {}
    view = None
    for line in out.splitlines():
        word, _, rest = line.partition(" ")
        if word == "file":
            view = views.setdefault(rest, UnitView())
        elif view is None:
            continue
        elif word == "error":
            view.error = rest
        elif word == "class":
            name, kind = rest.rsplit(" ", 1)
            view.classes[fold(name)] = (name, kind)
        elif word == "member":
            full, kind = rest.rsplit(" ", 1)
            # A nested type's name is dotted; a member's name never is.
            cls, member = full.rsplit(".", 1)
            view.members[fold(cls)][member_key(member, kind)] = (member, kind)
    return views


# makeskel 3.2.2 cannot read a type parameter list closed by ">=" with no
# blank before the "=" ("TList<T>=class"), which both compilers accept. Such
# a unit is given to it once more as a copy with the blank written in.
CLOSING_GREATER_EQUAL = re.compile(r"^(\s*(?:generic\s+)?[\w.]+\s*<[^=;]*)>=", re.M)


def run_makeskel(makeskel, path, args, out):
    run = subprocess.run([makeskel, "--package=oracle", "--input=" + " ".join([path] + args), "--output=" + out,
                          "--disable-arguments", "--disable-function-results", "--disable-errors",
                          "--disable-seealso"],
                         capture_output=True, text=True, errors="replace")
    errors = [l for l in run.stdout.splitlines() + run.stderr.splitlines() if "rror" in l]
    if errors or not os.path.exists(out):
        return errors[0] if errors else "no output"
    return None


def makeskel_view(makeskel, path, includes, workdir):
    stem = os.path.join(workdir, re.sub(r"[^A-Za-z0-9_.]", "_", path))
    out = stem + ".xml"
    args = ["-Fi" + d for d in includes] + ["-u" + d for d in MAKESKEL_DEFINES]
    view = UnitView()
    view.error = run_makeskel(makeskel, path, args, out)
    if view.error and 'at token ">="' in view.error:
        with open(path, encoding="latin-1") as f:
            text = f.read()
        os.makedirs(stem, exist_ok=True)
        copy = os.path.join(stem, os.path.basename(path))
        with open(copy, "w", encoding="latin-1") as f:
            f.write(CLOSING_GREATER_EQUAL.sub(r"\1> =", text))
        view.error = run_makeskel(makeskel, copy, ["-Fi" + os.path.dirname(path)] + args, out)
        view.rewritten = view.error is None
    if view.error:
        return view
    with open(out, encoding="latin-1") as f:
        text = f.read()
    os.unlink(out)
    # An operator's name holds its parameter list, dots and all; a nested
    # type is named after the types around it (TOuter.TInner), outer first.
    elements = sorted(((kind, name, name.split("(", 1)[0].split(".")) for kind, name in ELEMENT.findall(text)),
                      key=lambda element: len(element[2]))
    for kind, name, parts in elements:
        if kind in CLASS_KINDS and (len(parts) == 1 or fold(".".join(parts[:-1])) in view.classes):
            view.classes[fold(name)] = (name, CLASS_KINDS[kind])
    for kind, name, parts in elements:
        owner = fold(".".join(parts[:-1]))
        if len(parts) < 2 or owner not in view.classes or kind not in MEMBER_KINDS:
            continue
        if view.classes[owner][1] == "object" and kind == "property":
            continue
        view.members[owner][member_key(name[len(owner) + 1:], kind)] = (parts[-1], kind)
    return view


def read_exclusions(path):
    """{(path, folded target)}: reason, where target is "*" for a whole unit,
    a class name, or Class.Member."""
    exclusions = {}
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            path, target, reason = line.split("\t", 2)
            exclusions[(path, fold(target))] = reason
    return exclusions


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("lists", nargs="+", metavar="list")
    parser.add_argument("--details", action="store_true", help="also list the units that either side fails")
    parser.add_argument("--exclusions", default=EXCLUSIONS, help="the cases left out (default: %(default)s)")
    options = parser.parse_args()

    root = fpc_source()
    makeskel = shutil.which("makeskel")
    if root is None or makeskel is None:
        print("member check skipped: needs the Free Pascal source tree (fpc-source-3.2.2) and makeskel (fp-utils)")
        return 77
    exclusions = read_exclusions(options.exclusions)
    for listed in options.lists:
        name = os.path.splitext(os.path.basename(listed))[0]
        print(f"== {name} list: classes and members against makeskel")
        check_list(options, root, makeskel, listed, exclusions)
    return 0


def check_list(options, root, makeskel, listed, exclusions):
    with open(listed) as f:
        relative = [l.strip() for l in f if l.strip()]
    files = [os.path.join(root, r) for r in relative]
    includes = include_dirs(root, files)
    used_exclusions = set()

    corvane = corvane_view(options.program, files, includes)
    with tempfile.TemporaryDirectory(prefix="corvane-oracle.") as workdir:
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            skel = dict(zip(files, pool.map(lambda p: makeskel_view(makeskel, p, includes, workdir), files)))

    totals = collections.Counter()
    lines = collections.defaultdict(list)

    def excluded(rel, *targets):
        for target in targets:
            if (rel, fold(target)) in exclusions:
                used_exclusions.add((rel, fold(target)))
                return True
        return False

    for rel, path in zip(relative, files):
        ours, theirs = corvane.get(path, UnitView()), skel[path]
        if excluded(rel, "*"):
            totals["units excluded"] += 1
            continue
        if theirs.error:
            totals["units makeskel fails"] += 1
            totals["classes Corvane reads in those units"] += len(ours.classes)
            totals["members Corvane reads in those units"] += sum(len(m) for m in ours.members.values())
            lines["makeskel fails"].append(f"{rel}: {theirs.error}")
            continue
        if ours.error:
            totals["units Corvane fails"] += 1
            lines["Corvane fails"].append(f"{rel}: {ours.error}")
            continue
        totals["units compared"] += 1
        if theirs.rewritten:
            totals["units makeskel reads with \">=\" rewritten"] += 1
        for key in sorted(set(ours.classes) | set(theirs.classes)):
            name = (ours.classes.get(key) or theirs.classes[key])[0]
            if excluded(rel, name):
                totals["classes excluded"] += 1
                continue
            if key not in theirs.classes:
                totals["classes invented"] += 1
                lines["classes invented"].append(f"{rel}: {name}")
                continue
            if key not in ours.classes:
                if theirs.classes[key][1] == "record" and all(
                        kind == "variable" for _, kind in theirs.members.get(key, {}).values()):
                    totals["records of fields alone"] += 1
                    continue
                totals["classes lost"] += 1
                lines["classes lost"].append(f"{rel}: {name}")
                continue
            totals["classes matched"] += 1
            mine, skels = ours.members.get(key, {}), theirs.members.get(key, {})
            if ours.classes[key][1] == "object":
                mine = {k: v for k, v in mine.items() if v[1] != "property"}
            for member in sorted(set(mine) | set(skels)):
                member_name = (mine.get(member) or skels[member])[0]
                if excluded(rel, f"{name}.{member_name}"):
                    totals["members excluded"] += 1
                elif member not in skels:
                    totals["members invented"] += 1
                    lines["members invented"].append(f"{rel}: {name}.{member_name}")
                elif member not in mine:
                    totals["members lost"] += 1
                    lines["members lost"].append(f"{rel}: {name}.{member_name}")
                else:
                    totals["members matched"] += 1

    for key in ["units compared", 'units makeskel reads with ">=" rewritten', "units Corvane fails", "units makeskel fails",
                "classes Corvane reads in those units", "members Corvane reads in those units", "units excluded",
                "classes matched", "records of fields alone", "classes invented", "classes lost", "classes excluded",
                "members matched", "members invented", "members lost", "members excluded"]:
        print(f"{key}: {totals[key]}")
    stale = sorted(set(exclusions) - used_exclusions)
    for rel, target in stale:
        if rel in relative:
            print(f"exclusion not needed: {rel} {target}")
    shown = ["classes invented", "classes lost", "members invented", "members lost"]
    if options.details:
        shown += ["Corvane fails", "makeskel fails"]
    for heading in shown:
        for line in lines[heading]:
            print(f"  {heading}: {line}")


if __name__ == "__main__":
    sys.exit(main())
