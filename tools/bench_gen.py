#!/usr/bin/env python3
"""Writes N synthetic but realistic Object Pascal units for the scaling benchmark.

    tools/bench_gen.py N DIRECTORY

Each unit has documented classes (fields, methods, properties, an ancestor in
another unit), an interface, routines, enumerations, sets, records,
procedure types, constants and variables, with cross-references in comments
(@see, @link, @param, @return, @raises) and in declarations (types of other
units in parameters, fields and properties). Unit K is the same whatever N
is, and refers only to units a fixed distance back, so the work per unit does
not depend on N: any growth per unit at larger N is the program's. Writes
units.txt (the list for -S) beside the units.
"""
import os
import random
import sys

WORDS = ("buffer cache channel cursor document element frame handler index journal key layer "
         "marker node option packet queue record segment stream table token value window").split()
VERBS = ("reads writes checks builds sorts finds merges opens closes flushes parses draws "
         "measures loads stores moves").split()


def unit_name(k):
    return f"GenUnit{k:05d}"


def sentence(rng, words=8):
    text = " ".join(rng.choice(WORDS) for _ in range(words))
    return text[0].upper() + text[1:]


def class_name(k, c):
    return f"T{WORDS[k % len(WORDS)].capitalize()}{k}{'ABC'[c]}"


def write_unit(k, path):
    rng = random.Random(k * 7919 + 17)
    name = unit_name(k)
    # Up to three earlier units, always at the same distances.
    used = sorted({k - d for d in (1, 2, 5) if k - d >= 0})
    out = []
    w = out.append
    w(f"{{* Unit {k} of the generated set: {sentence(rng)}.")
    w(f"   It builds on @see({unit_name(used[-1])}) when there is one." if used else "   It is the first unit.")
    w(f"   @author Generated @version 1.{k % 10} }}")
    w(f"unit {name};")
    w("")
    w("{$IFDEF FPC}{$MODE OBJFPC}{$H+}{$ENDIF}")
    w("")
    w("interface")
    w("")
    w("uses")
    w("  " + ", ".join(["SysUtils", "Classes"] + [unit_name(u) for u in used]) + ";")
    w("")
    w("const")
    for i in range(6):
        w(f"  {{* {sentence(rng, 6)}; see @link(Max{k}_0). }}")
        if i % 3 == 0:
            w(f"  Max{k}_{i} = {rng.randint(1, 10000)};")
        elif i % 3 == 1:
            w(f"  Caption{k}_{i} = 'It''s {rng.choice(WORDS)} #{i}'#13#10;")
        else:
            w(f"  Limits{k}_{i}: array[0..2] of Integer = (1, -2, {i});")
    w("")
    w("type")
    w(f"  {class_name(k, 0)} = class;")
    w("")
    w(f"  {{* Kinds of {rng.choice(WORDS)}. }}")
    w(f"  TKind{k} = (k{k}None, k{k}First, k{k}Second, k{k}Third, k{k}Last);")
    w(f"  {{* A set of @see(TKind{k}, kinds). }}")
    w(f"  TKinds{k} = set of TKind{k};")
    w(f"  {{* A position in {rng.choice(WORDS)} space. }}")
    w(f"  TPoint{k} = record")
    w("    X, Y: Integer;")
    w(f"    Kind: TKind{k};")
    w("  end;")
    w(f"  {{* Called when a @see({class_name(k, 0)}) changes. @param Sender who changed }}")
    w(f"  TNotify{k} = procedure(Sender: TObject; const Where: TPoint{k}) of object;")
    w(f"  {{* Raised by @see({class_name(k, 0)}.Measure) for bad input. }}")
    w(f"  EBench{k} = class(Exception);")
    w("")
    w(f"  {{* What every {rng.choice(WORDS)} of unit {k} offers. }}")
    w(f"  IBench{k} = interface(IInterface)")
    w(f"    ['{{{k:08X}-0000-4000-8000-00000000{k % 10000:04d}}}']")
    w(f"    {{* {sentence(rng, 5)}. @return the count }}")
    w("    function Count: Integer;")
    w(f"    procedure Reset(AKinds: TKinds{k});")
    w("  end;")
    w("")
    for c in range(3):
        cname = class_name(k, c)
        # Class trees as libraries have them: a few levels, some of them in
        # another unit, then a base of the run-time library.
        if c > 0:
            ancestor = class_name(k, 0)
        elif k % 4 != 0:
            ancestor = class_name(k - 1, 1)
        else:
            ancestor = "TComponent"
        other = class_name(used[0], 1) if used else "TObject"
        w(f"  {{* {sentence(rng, 10)}.")
        w(f"     Descends from @see({ancestor}); works with @see({other}) and")
        w(f"     @link({name}.TPoint{k}, points). @see {unit_name(used[0]) if used else name} }}")
        w(f"  {cname} = class({ancestor}, IBench{k})")
        w("  private")
        w(f"    {{* Backing field of @see({cname}.Width{c}). }}")
        w(f"    FWidth{c}: Integer;")
        w(f"    FName{c}: string;")
        w(f"    FOrigin{c}: TPoint{k};")
        w(f"    FPeer{c}: {other};")
        w(f"    FOnChange{c}: TNotify{k};")
        w(f"    procedure SetWidth{c}(Value: Integer);")
        w(f"    function GetItem{c}(Index: Integer): {other};")
        w("  protected")
        w(f"    {{* Calls @see({cname}.OnChange{c}) when it is assigned. }}")
        w(f"    procedure Changed{c}; virtual;")
        w(f"    {{* {sentence(rng, 7)}. @param Amount how much }}")
        w(f"    procedure Grow{c}(Amount: Integer); dynamic;")
        w("  public")
        w(f"    {{* Free for the user; @see({cname}.Name{c}) is for display. }}")
        w(f"    Tag{c}: PtrInt;")
        w(f"    {{* The @see({other}) this one reports to, or nil. }}")
        w(f"    Owner{c}: {other};")
        w(f"    {{* Creates it. @param AOwner the owner that frees it }}")
        w(f"    constructor Create{c}(AOwner: TComponent); virtual;")
        w("    destructor Destroy; override;")
        w(f"    {{* {sentence(rng, 9)}.")
        w(f"       @param APoint where to measure; see @link(TPoint{k})")
        w(f"       @param AScale scale factor")
        w(f"       @return the size in pixels")
        w(f"       @raises EBench{k} when APoint is outside }}")
        w(f"    function Measure{c}(const APoint: TPoint{k}; AScale: Double = 1.5): Int64; virtual;")
        w(f"    {{* Copies from another one. @see {ancestor} }}")
        w(f"    procedure Assign{c}(Source: {other}); virtual;")
        w(f"    function Count: Integer;")
        w(f"    procedure Reset(AKinds: TKinds{k});")
        w(f"    class function KindName{c}: string;")
        w(f"    {{* The peers by position. }}")
        w(f"    property Items{c}[Index: Integer]: {other} read GetItem{c};")
        w("  published")
        w(f"    {{* Width in pixels; @see({cname}.Measure{c}, measured) on demand. }}")
        w(f"    property Width{c}: Integer read FWidth{c} write SetWidth{c} default {c};")
        w(f"    {{* Display name. }}")
        w(f"    property Name{c}: string read FName{c} write FName{c};")
        w(f"    property Origin{c}: TPoint{k} read FOrigin{c} write FOrigin{c};")
        w(f"    {{* Fired after each change of @see({cname}.Width{c}, the width). }}")
        w(f"    property OnChange{c}: TNotify{k} read FOnChange{c} write FOnChange{c};")
        w("  end;")
        w("")
    w("var")
    w(f"  {{* The instance that @see(Make{k}_0) hands out first. }}")
    w(f"  Default{k}: {class_name(k, 0)};")
    w(f"  Counter{k}: Integer = 0;")
    w("")
    for r in range(5):
        w(f"{{* {sentence(rng, 8)}.")
        w(f"   @param AKind the kind to make; @see(TKind{k})")
        w(f"   @return a new {class_name(k, r % 3)}, owned by the caller }}")
        w(f"function Make{k}_{r}(AKind: TKind{k}; const APoint: TPoint{k}): {class_name(k, r % 3)};")
    w(f"{{* Frees everything @see(Make{k}_0) made. }}")
    w(f"procedure Clear{k}(var List: TList); overload;")
    w("")
    w("implementation")
    w("")
    w(f"function Make{k}_0(AKind: TKind{k}; const APoint: TPoint{k}): {class_name(k, 0)};")
    w("begin")
    w("  Result := nil;")
    w("end;")
    w("")
    w("end.")
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(out) + "\n")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: bench_gen.py N DIRECTORY")
    n = int(sys.argv[1])
    directory = sys.argv[2]
    os.makedirs(directory, exist_ok=True)
    names = []
    for k in range(n):
        file_name = unit_name(k) + ".pas"
        write_unit(k, os.path.join(directory, file_name))
        names.append(file_name)
    with open(os.path.join(directory, "units.txt"), "w") as f:
        f.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
