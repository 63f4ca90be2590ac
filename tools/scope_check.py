#!/usr/bin/env python3
"""Checks that the links of a documentation set mean what the compiler means.

Usage: scope_check.py MODEL.json [OUTPUT_DIR]

MODEL.json is what `corvane --json=MODEL.json` wrote for the run; with
OUTPUT_DIR (a run with --hierarchy --inherited), the Hierarchy page and the
inherited members of the class pages are checked as well.

Every name a declaration links must
- lead to a declaration of the declaring unit, of a unit it uses, or of
  System or ObjPas;
- when written alone and leading to a member of a class, lead to a member of
  the declaration's own class or of one of its ancestors;
- be no keyword, no parameter of the routine and no literal, and lead to an
  item of that name.
Every class whose first ancestor is documented in scope (directly, through
a type alias, or by a qualified name) must have that class as its ancestor,
sit under it on the Hierarchy page and list its inherited members.

Prints one line per fault (at most 50 of each kind, then a count) and a
summary; exits 1 when there is any fault.
"""

import collections
import html
import json
import os
import re
import sys

# Words a declaration spells that never name a documented item.
KEYWORDS = set("""
absolute abstract and array as asm assembler begin case cdecl class const constref constructor cppdecl cvar
default deprecated destructor dispid dispinterface div do downto dynamic else end except experimental export
exports external far far16 file finalization finally for forward function generic goto hardfloat helper if
implementation implements in index inherited initialization inline interface interrupt is label library local
message mod ms_abi_cdecl ms_abi_default mwpascal name near nested nil nodefault noreturn nostackframe not object
of oldfpccall on operator or out overload override packed pascal platform private procedure program property
protected public published raise read readonly record reference register reintroduce repeat resourcestring
safecall saveregisters sealed set shl shr softfloat specialize static stdcall stored strict string syscall
sysv_abi_cdecl sysv_abi_default then threadvar to try type unimplemented unit until uses var varargs vectorcall
virtual while winapi with write writeonly xor
""".split())

IMPLICIT = {"class": "tobject", "interface": "iinterface", "dispinterface": "idispatch"}


class Model:
    def __init__(self, data):
        self.units = {}  # folded name -> unit
        self.items = {}  # folded qualified name -> (item, unit, class)
        self.pages = {}  # page and anchor -> (item, unit, class): names may repeat, pages do not
        for unit in data["units"]:
            self.units.setdefault(unit["name"].lower(), unit)
            self.items[unit["qualifiedName"].lower()] = (unit, unit, None)
            self.pages[unit["page"]] = (unit, unit, None)
            for member in unit["members"]:
                self.items[member["qualifiedName"].lower()] = (member, unit, None)
                self.pages[member["page"] + "#" + str(member["anchor"])] = (member, unit, None)
                for sub in member.get("members", []):
                    self.items[sub["qualifiedName"].lower()] = (sub, unit, member)
                    self.pages[sub["page"] + "#" + str(sub["anchor"])] = (sub, unit, member)

    def scope(self, unit):
        names = [unit["name"]] + list(reversed(unit["usedUnits"])) + ["ObjPas", "System"]
        return [self.units[n.lower()] for n in names if n.lower() in self.units]

    def same(self, a, b):
        return a is b or (a is not None and b is not None and a["page"] == b["page"])

    def find(self, target):
        return self.pages.get(target["page"] + "#" + str(target["anchor"]))

    def unit_of(self, target):
        found = self.find(target)
        return found[1] if found else None

    def owner_class(self, target):
        found = self.find(target)
        return found[2] if found else None

    def declaration(self, unit, name, arity=0, exclude=None):
        """The first declaration of `unit` named `name`, one of `arity` type
        parameters first."""
        fits = [m for m in unit["members"] if m["name"].lower() == name.lower() and m is not exclude]
        for member in fits:
            if type_arity(member.get("typeParameters")) == arity:
                return member
        return fits[0] if fits else None

    def ancestry(self, cls):
        seen = []
        while cls is not None and cls not in seen and len(seen) < 256:
            seen.append(cls)
            target = cls.get("ancestorClass")
            found = self.find(target) if target else None
            cls = found[0] if found else None
        return seen


class Faults:
    def __init__(self):
        self.counts = collections.Counter()

    def add(self, kind, text):
        self.counts[kind] += 1
        if self.counts[kind] <= 50:
            print(f"{kind}: {text}")


def check_references(model, faults):
    links = 0
    for unit in model.units.values():
        in_scope = {u["name"].lower() for u in model.scope(unit)}
        for item, cls in walk(unit):
            routine = item.get("routine", {})
            # A parameter's name, unless a type is named like it (hLine: HLINE).
            types = " ".join([p["type"] or "" for p in routine.get("parameters", [])] + [routine.get("result") or ""])
            type_words = {w.lower() for w in re.findall(r"\w+", types)}
            parameters = {p["name"].lower() for p in routine.get("parameters", [])} - type_words
            for reference in item.get("references", []):
                target = reference["resolved"]
                if target is None:
                    continue
                links += 1
                written = reference["name"]
                last = written.split(".")[-1]
                where = f'{item["qualifiedName"]}: "{written}" -> {target["qualifiedName"]}'
                target_unit = model.unit_of(target)
                if target_unit is not None and target_unit["name"].lower() not in in_scope:
                    faults.add("out of scope", where)
                owner = model.owner_class(target)
                if owner is not None and "." not in written:
                    own = [cls] if cls is not None else []
                    if not any(owner is c for start in own for c in model.ancestry(start)):
                        faults.add("member of another class", where)
                if last.lower() in KEYWORDS or last.lower() in parameters or not re.match(r"[A-Za-z_]", last):
                    faults.add("link on a word that names nothing", where)
                if target["qualifiedName"].split(".")[-1].lower() != last.lower():
                    faults.add("link to another name", where)
    return links


def type_arity(text):
    """How many names a type parameter list or argument list holds."""
    if not text or "<" not in text:
        return 0
    depth, count = 0, 1
    for c in text[text.index("<"):]:
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c in ",;" and depth == 1:
            count += 1
    return count


def walk(unit):
    yield unit, None
    for member in unit["members"]:
        yield member, None
        for sub in member.get("members", []):
            yield sub, member


def expected_ancestor(model, unit, cls):
    """The class the first ancestor names, found by name in scope."""
    arity = 0
    if cls["ancestors"]:
        written = cls["ancestors"][0].split("<")[0]
        arity = type_arity(cls["ancestors"][0])
    else:
        written = IMPLICIT.get(cls["kind"], "")
        if not written or written == cls["name"].lower():
            return None
    parts = written.split(".")
    scope = model.scope(unit)
    candidates = []
    for count in range(len(parts) - 1, 0, -1):
        named = model.units.get(".".join(parts[:count]).lower())
        if named is not None and named in scope:
            candidates = [named] if count == len(parts) - 1 else []
            break
    else:
        candidates = scope
    if not candidates:
        return None
    for _ in range(256):
        found = None
        for candidate in candidates:
            found = model.declaration(candidate, parts[-1], arity, cls)
            if found is not None:
                break
        if found is None:
            return None
        if "ancestors" in found:
            return found
        # A type alias: what its one reference names.
        refs = found.get("references", [])
        text = found["declaration"]
        if not (len(refs) == 1 and re.match(r"^\s*\S+\s*=\s*(type\s+)?[\w.\s]+(<.*>)?\s*;\s*$", text, re.I)):
            return None
        target = refs[0]["resolved"]
        if target is None:
            return None
        hit = model.find(target)
        return hit[0] if hit and "ancestors" in hit[0] else None
    return None


def check_ancestry(model, faults, output_dir):
    classes = 0
    hierarchy = None
    if output_dir and os.path.exists(os.path.join(output_dir, "Hierarchy.html")):
        hierarchy = parse_hierarchy(os.path.join(output_dir, "Hierarchy.html"))
    for unit in model.units.values():
        for cls in unit["members"]:
            if "ancestors" not in cls:
                continue
            classes += 1
            expected = expected_ancestor(model, unit, cls)
            actual_ref = cls.get("ancestorClass")
            actual = model.find(actual_ref)[0] if actual_ref else None
            if model.same(expected, cls):
                expected = None
            if not model.same(expected, actual):
                faults.add("broken ancestor chain",
                           f'{cls["qualifiedName"]}: {cls["ancestors"][:1]} found '
                           f'{actual["qualifiedName"] if actual else "nothing"}, expected '
                           f'{expected["qualifiedName"] if expected else "nothing"}')
                continue
            if actual is None or output_dir is None:
                continue
            if hierarchy is not None:
                parent = hierarchy.get(cls["page"])
                if parent is not None and parent != actual["page"] and not in_loop(model, cls):
                    faults.add("hierarchy place", f'{cls["qualifiedName"]} is under {parent}, not {actual["page"]}')
            check_inherited(model, cls, actual, output_dir, faults)
    return classes


def in_loop(model, cls):
    chain = model.ancestry(cls)
    last = chain[-1]
    target = last.get("ancestorClass")
    return target is not None and any(model.same(c, model.find(target)[0]) for c in chain)


def parse_hierarchy(path):
    """Page of each class on the Hierarchy page -> page of the class it is under."""
    text = open(path, encoding="latin-1").read()
    parents = {}
    stack = []
    for token in re.finditer(r'<LI>(?:<A href="([^"]+)">)?|</LI>|<UL>|</UL>', text):
        tag = token.group(0)
        if tag.startswith("<LI>"):
            page = token.group(1)
            if stack and stack[-1] is not None and page is not None:
                parents[page] = stack[-1]
            stack.append(page)
        elif tag == "</LI>":
            if stack:
                stack.pop()
    return parents


def check_inherited(model, cls, ancestor, output_dir, faults):
    page_path = os.path.join(output_dir, cls["page"])
    if not os.path.exists(page_path):
        return
    own = {m["name"].lower() for m in cls.get("members", [])}
    inherits = [m for m in ancestor.get("members", []) if m["name"].lower() not in own and m["kind"] != "property"]
    if not inherits:
        return
    text = open(page_path, encoding="latin-1").read()
    if f'<A href="{ancestor["page"]}">' not in text or "Inherited from" not in text and "Zd\u011bd\u011bno z" not in text:
        faults.add("inherited members missing", f'{cls["qualifiedName"]} lists nothing of {ancestor["qualifiedName"]}')


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as source:
        model = Model(json.load(source))
    output_dir = argv[2] if len(argv) > 2 else None
    faults = Faults()
    links = check_references(model, faults)
    classes = check_ancestry(model, faults, output_dir)
    for kind, count in sorted(faults.counts.items()):
        if count > 50:
            print(f"{kind}: {count - 50} more")
    print(f"scope check: {links} declaration links, {classes} classes, "
          f"{sum(faults.counts.values())} faults")
    return 1 if faults.counts else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
