#!/usr/bin/env bash
# The scope check of a documentation set (tools/scope_check.py): the units of
# the golden case links_by_scope (a facade re-exporting a type, an alias
# ancestor, a dotted unit name, a unit nobody uses) and, when it is
# installed, a slice of the Free Pascal tree must pass with no fault, and so
# must records and helpers with --records (a fixture, Free Pascal's
# generics); a model
# with a link moved out of scope and a class that lost its ancestor must fail
# with both named, so that a lax check cannot pass everything.
#
#   scope_check.sh CORVANE SOURCE_DIR
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
check=$source_dir/tools/scope_check.py
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-scope.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0

cp -a "$source_dir/tests/golden/links_by_scope/input/." "$work/"
mapfile -t units < <(cd "$work" && ls *.pas)
(cd "$work" && "$program" -Eout --xmldoc --hierarchy --inherited --json=model.json "${units[@]}" > stdout.txt)
if ! python3 "$check" "$work/model.json" "$work/out" > "$work/clean.txt"; then
  echo "FAIL: the fixture's links and ancestors break the scope rules:"
  cat "$work/clean.txt"
  status=1
fi

# The same model with two faults put in.
python3 - "$work/model.json" "$work/broken.json" <<'PY'
import json, sys
model = json.load(open(sys.argv[1]))
units = {u["name"]: u for u in model["units"]}
other_rect = next(m for m in units["UOther"]["members"] if m["name"] == "TRect")
tree = next(m for m in units["UTree"]["members"] if m["name"] == "TTree")
bounds = next(m for m in tree["members"] if m["name"] == "FBounds")
bounds["references"][0]["resolved"] = {"qualifiedName": other_rect["qualifiedName"], "page": other_rect["page"],
                                       "anchor": other_rect["anchor"]}
qualified = next(m for m in units["UTree"]["members"] if m["name"] == "TQualified")
qualified["ancestorClass"] = None
json.dump(model, open(sys.argv[2], "w"))
PY
python3 "$check" "$work/broken.json" > "$work/broken.txt"
broken_status=$?
if [ $broken_status -ne 1 ] || ! grep -q '^out of scope: UTree.TTree.FBounds: "TRect" -> UOther.TRect$' "$work/broken.txt" ||
   ! grep -q '^broken ancestor chain: UTree.TQualified:' "$work/broken.txt"; then
  echo "FAIL: the check let a broken model pass (status $broken_status):"
  cat "$work/broken.txt"
  status=1
fi

# Records with methods, helpers, class constants and nested types (--records).
mkdir -p "$work/records"
cp -a "$source_dir/tests/golden/records_delphi/input/." "$work/records/"
(cd "$work/records" && "$program" -Eout --records --xmldoc --hierarchy --inherited --json=model.json Values.pas > stdout.txt)
if ! python3 "$check" "$work/records/model.json" "$work/records/out" > "$work/records.txt"; then
  echo "FAIL: the records fixture's links and ancestors break the scope rules:"
  cat "$work/records.txt"
  status=1
fi

# Real code: a slice of the Free Pascal tree, documented as a new user would.
fpc_src=""
for candidate in /usr/share/fpcsrc/3.2.2 $(dpkg -L fpc-source-3.2.2 2>/dev/null | grep -E '/fpcsrc/[^/]+$' | head -1); do
  [ -d "$candidate/packages" ] && { fpc_src=$candidate; break; }
done
if [ -n "$fpc_src" ]; then
  mkdir -p "$work/fpc"
  (cd "$work/fpc" && "$program" -Eout --hierarchy --inherited --json=model.json \
     -I"$fpc_src/rtl/objpas/classes" -I"$fpc_src/packages/fcl-base/src" \
     "$fpc_src"/packages/fcl-base/src/{contnrs,custapp,inifiles,streamex,maskutils}.pp > stdout.txt)
  if ! python3 "$check" "$work/fpc/model.json" "$work/fpc/out" > "$work/fpc.txt"; then
    echo "FAIL: links of the Free Pascal slice break the scope rules:"
    cat "$work/fpc.txt"
    status=1
  fi
  # With --records: the generics' records, and classes that inherit class
  # constants.
  mkdir -p "$work/generics"
  (cd "$work/generics" && "$program" -Eout --records --hierarchy --inherited --json=model.json \
     -I"$fpc_src/packages/rtl-generics/src/inc" "$fpc_src"/packages/rtl-generics/src/generics.{defaults,collections}.pas > stdout.txt)
  if ! python3 "$check" "$work/generics/model.json" "$work/generics/out" > "$work/generics.txt"; then
    echo "FAIL: links of the Free Pascal generics with --records break the scope rules:"
    cat "$work/generics.txt"
    status=1
  fi
fi
exit $status
