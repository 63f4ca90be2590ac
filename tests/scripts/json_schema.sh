#!/usr/bin/env bash
# The JSON model (--json) against its published schema
# (schema/corvane-model.schema.json), validated with Debian's
# python3-jsonschema: the example units, the golden fixture with every
# comment section, Markdown and XML comments, records with methods and
# helpers, nested types, and a slice of the Free Pascal tree when it is
# installed.
# The schema must also refuse documents that break it, so that a lax schema
# cannot pass everything.
#
#   json_schema.sh CORVANE SOURCE_DIR
#
# Exit status 77 (skipped) without python3 and its jsonschema module.
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
schema=$source_dir/schema/corvane-model.schema.json
if ! /usr/bin/python3 -c 'import jsonschema' > /dev/null 2>&1; then
  echo "SKIPPED: the schema check needs python3-jsonschema."
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-json.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0

run() {  # name, then the arguments of the run (in $work/$name)
  local name=$1
  shift
  mkdir -p "$work/$name"
  (cd "$work/$name" && "$program" -Eout --json=model.json "$@" > stdout.txt 2>&1)
  if [ ! -s "$work/$name/model.json" ]; then
    echo "FAIL: $name wrote no model"; cat "$work/$name/stdout.txt"; status=1
  fi
}

cp "$source_dir"/examples/*.pas "$work/" 2>/dev/null
run examples "$work"/*.pas
run fixture "$source_dir"/tests/golden/pipeline_json/input/Canvas.pas \
  "$source_dir"/tests/golden/pipeline_json/input/Latin.pas -I"$source_dir"/tests/golden/pipeline_json/input
# Markdown and XML documentation: block pieces, link captions, the XML rows.
run markdown --markdown --xmldoc "$source_dir"/tests/golden/markdown_both_styles/input/Notes.pas
# Records with methods, helpers, a variant part, class constants and nested
# types (--records), private members too.
run records --records --xmldoc -P "$source_dir"/tests/golden/records_delphi/input/Values.pas \
  -I"$source_dir"/tests/golden/records_delphi/input
# Class-like types nested in classes and records, members of their owners.
run nested --records --xmldoc -P "$source_dir"/tests/golden/records_nested/input/Collections.pas
fpc_files=()
if [ -d /usr/share/fpcsrc/3.2.2 ]; then
  mapfile -t fpc_files < <(find /usr/share/fpcsrc/3.2.2/packages/fcl-base/src -maxdepth 1 -name '*.pp' | sort | head -n 20)
  [ ${#fpc_files[@]} -gt 0 ] && run fpc "${fpc_files[@]}"
fi

/usr/bin/python3 - "$schema" "$work" <<'PY' || status=1
import copy, glob, json, sys
import jsonschema

schema = json.load(open(sys.argv[1]))
jsonschema.Draft7Validator.check_schema(schema)
validator = jsonschema.Draft7Validator(schema)
failed = False
documents = {}
for path in sorted(glob.glob(sys.argv[2] + "/*/model.json")):
    with open(path, encoding="utf-8") as f:
        document = json.load(f)
    documents[path] = document
    errors = list(validator.iter_errors(document))
    if errors:
        failed = True
        print("INVALID:", path)
        for error in errors[:5]:
            print("  ", list(error.absolute_path), error.message[:200])
    elif not document["units"]:
        failed = True
        print("EMPTY:", path)

# Documents that break the model in ways the schema must catch.
fixture = next(d for p, d in documents.items() if "/fixture/" in p)
def member(doc):
    return doc["units"][0]["members"][0]
breakers = {
    "a unit without its line": lambda d: d["units"][0].pop("line"),
    "a wrong format": lambda d: d.__setitem__("format", "other"),
    "a piece of an unknown type": lambda d: d["units"][0]["comment"]["description"].append({"type": "bold"}),
    "an unknown visibility": lambda d: member(d).__setitem__("visibility", "hidden"),
    "a member with an unknown kind": lambda d: member(d).__setitem__("kind", "record"),
    "a reference without its target": lambda d: [p.pop("target") for u in d["units"] for m in u["members"]
        if m.get("comment") for p in (m["comment"]["description"] or []) if p["type"] == "reference"],
    "an extra property": lambda d: d.__setitem__("extra", 1),
}
for name, breaker in breakers.items():
    broken = copy.deepcopy(fixture)
    breaker(broken)
    if validator.is_valid(broken):
        failed = True
        print("NOT REFUSED:", name)
sys.exit(1 if failed else 0)
PY
exit $status
