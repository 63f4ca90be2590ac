#!/usr/bin/env bash
# The documentation site (--site) checked with real tools: the Nu Html
# Checker (npm vnu-jar, on Java) finds no error in any page of the site of a
# fixture, of the example units and of the medium list of Free Pascal units;
# every link, script, anchor, search index target and sidebar entry of those
# sites leads somewhere (tests/support/link_check.py); in headless Chromium,
# axe-core finds no violation of the WCAG 2.1 A and AA rules and the layout
# holds at 360 and 1400 px (tests/support/site_check.py), with screenshots
# kept in artefacts/site beside CORVANE for a person to look at.
#
#   site_pages.sh CORVANE SOURCE_DIR
#
# Exit status 77 (skipped) when chromium, java or the npm packages that
# tools/ensure-deps.sh installs are missing. Without the Free Pascal source
# tree, only the fixture and the examples are checked.
set -u
program=$1
source_dir=$(cd "$2" && pwd)
npm_dir=$source_dir/.deps/npm/node_modules
vnu=$npm_dir/vnu-jar/build/dist/vnu.jar
axe=$npm_dir/axe-core/axe.min.js
for tool in chromium java python3; do
  command -v $tool >/dev/null 2>&1 || { echo "SKIPPED: $tool is not installed (run 'make test' as root)."; exit 77; }
done
[ -f "$vnu" ] && [ -f "$axe" ] || { echo "SKIPPED: vnu-jar and axe-core are not installed (tools/ensure-deps.sh test)."; exit 77; }
program_abs=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
shots=$(dirname "$program_abs")/artefacts/site

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-site.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

# site LABEL DIR ARGS...: documents in DIR (the sources' folder) into
# $work/LABEL.
site() {
  local label=$1 dir=$2
  shift 2
  if ! (cd "$dir" && SOURCE_DATE_EPOCH=1700000000 "$program_abs" --site -E"$work/$label" "$@" \
          > "$work/$label.out" 2>&1 < /dev/null); then
    echo "$label: corvane --site failed:"; tail -n 20 "$work/$label.out"; failed=1; return 1
  fi
  sites+=("$work/$label")
}
sites=()

mkdir -p "$work/fixture" "$work/examples"
cp "$source_dir"/tests/golden/site_basic/input/* "$work/fixture/"
site fixture "$work/fixture" --intro=intro.md --coverage '-TWidgets & <Co>' Widgets.pas
cp "$source_dir"/examples/*.pas "$work/examples/"
site examples "$work/examples" --markdown --xmldoc -T"Corvane examples" ./*.pas

source "$source_dir/tools/corpus_lists.sh"
# The medium list of the Free Pascal tree, when both are there.
medium_list="$source_dir/../shared/corpora/medium.txt"
if [ -f "$medium_list" ] && corpus_find_tree; then
  corpus_prepare "$medium_list" "$work"
  includes=()
  while read -r dir; do includes+=("-I$dir"); done < "$work/includes.txt"
  site medium "$work" --markdown --xmldoc --records -T"Free Pascal (medium list)" -S"$work/files.txt" "${includes[@]}"
fi

for s in "${sites[@]}"; do
  label=$(basename "$s")
  pages=$(find "$s" -name '*.html' | wc -l)
  if java -Xss8m -jar "$vnu" --errors-only --skip-non-html "$s" > "$work/vnu.txt" 2>&1; then
    echo "$label: $pages pages, no error of the Nu Html Checker"
  else
    echo "$label: the Nu Html Checker found errors:"; head -n 40 "$work/vnu.txt"; failed=1
  fi
  mapfile -t files < <(find "$s" -name '*.html' | sort)
  python3 "$source_dir/tests/support/link_check.py" "site/$label" "${files[@]}" > "$work/links.txt" || failed=1
  tail -n 20 "$work/links.txt"
done

python3 "$source_dir/tests/support/site_check.py" "$axe" "$shots" "${sites[@]:0:2}" || failed=1
exit $failed
