#!/usr/bin/env bash
# Compiles the example units into a real help file with Free Pascal's chmcmd
# and checks the result with chmls: every page is inside, and the contents
# tree, the index, the default topic and the title are those of the project.
#
#   chm_compile.sh CORVANE SOURCE_DIR      (exit 77: chmcmd or chmls missing)
set -u
program=$1
source_dir=$2

chmcmd=$(command -v chmcmd) || { echo "SKIP: chmcmd not found (Debian package fp-utils)"; exit 77; }
command -v chmls >/dev/null || { echo "SKIP: chmls not found (Debian package fp-utils)"; exit 77; }

program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-chm.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/config/corvane"
cp "$source_dir"/examples/*.pas "$work/run/"
printf 'InstallDir=%s\n' "$(dirname "$chmcmd")" > "$work/config/corvane/htmlhelp.conf"

failed=0
fail() { echo "FAIL: $*"; failed=1; }

cd "$work/run" || exit 1
units=()
for f in *.pas; do units+=("${f%.pas}"); done
output=$(env LC_ALL=C XDG_CONFIG_HOME="$work/config" HOME="$work" "$program" -OHtmlHelp ./*.pas)
status=$?
[ "$status" = 0 ] || fail "exit status $status"
if grep -q '^Error' <<< "$output"; then fail "errors printed:"; echo "$output"; fi

doc=$work/run/Documentation
chm=$doc/Help.chm

# The compiler is not waited for: the help file is ready once it lists the
# contents file and its size has stopped changing.
listing=
previous_size=-1
for _ in $(seq 1 120); do
  if [ -f "$chm" ]; then
    size=$(stat -c %s "$chm")
    listing=$(chmls -n list "$chm" 2>/dev/null)
    if grep -qx '/Help.hhc' <<< "$listing" && [ "$size" = "$previous_size" ]; then
      break
    fi
    previous_size=$size
  fi
  sleep 0.5
done
if ! grep -qx '/Help.hhc' <<< "$listing"; then
  echo "FAIL: no finished $chm after a minute; compiler log:"
  cat "$doc/Help.log" 2>/dev/null
  exit 1
fi

# Every page: the unit pages, the class pages the class overview links, the
# overview pages, the legend page, and whatever else the run wrote as HTML.
pages=()
for u in "${units[@]}"; do pages+=("$u.html"); done
while IFS= read -r page; do pages+=("$page"); done \
  < <(grep -o 'href="[^"#]*\.html"' "$doc/AllClass.html" | sed 's/^href="//; s/"$//' | sort -u)
pages+=(AllUnits.html AllClass.html AllTypes.html AllVaria.html AllConst.html AllFuncs.html AllIdent.html Legend.html)
for f in "$doc"/*.html; do pages+=("$(basename "$f")"); done
[ "${#pages[@]}" -gt 20 ] || fail "too few pages to check: ${pages[*]}"
for page in "${pages[@]}"; do
  grep -qx "/$page" <<< "$listing" || fail "$page is not inside the help file"
done

# The contents tree: the same entries at the same depths as the project's.
sitemap() {
  tr -d '\r' < "$1" | grep -oiE '<UL>|</UL>|<param name="(Name|Local)" value="[^"]*"' |
    sed -E 's/^<ul>$/<UL>/I; s/^<\/ul>$/<\/UL>/I; s/^<param name="([A-Za-z]*)"/\1/I'
}
chmls extracttoc "$chm" "$work/toc.hhc" > /dev/null 2>&1
if ! diff <(sitemap "$doc/Help.hhc") <(sitemap "$work/toc.hhc") > "$work/toc.diff"; then
  fail "contents tree differs from Help.hhc:"; head -40 "$work/toc.diff"
fi
[ "$(sitemap "$doc/Help.hhc" | grep -c '^Name')" -gt 50 ] || fail "contents tree unexpectedly small"

# The index: every keyword and sub-entry of the project's index file.
chmls extractindex "$chm" "$work/index.hhk" > /dev/null 2>&1
missing=$(comm -23 <(grep -o 'name="Name" value="[^"]*"' "$doc/Help.hhk" | sort -u) \
                   <(grep -o 'name="Name" value="[^"]*"' "$work/index.hhk" | sort -u))
[ -z "$missing" ] || fail "index entries missing from the help file: $missing"

# The #SYSTEM file: records of a 16-bit code, a 16-bit length and the data
# (little-endian) after a 32-bit version.
chmls extract "$chm" /#SYSTEM "$work/system.bin" > /dev/null 2>&1
mapfile -t bytes < <(od -An -v -tu1 "$work/system.bin" | tr -s ' ' '\n' | sed '/^$/d')
declare -A records
i=4
while [ $((i + 4)) -le "${#bytes[@]}" ]; do
  code=$((bytes[i] + 256 * bytes[i + 1]))
  length=$((bytes[i + 2] + 256 * bytes[i + 3]))
  text=
  for ((j = i + 4; j < i + 4 + length && j < ${#bytes[@]}; j++)); do
    [ "${bytes[j]}" = 0 ] && break
    text+=$(printf "\\$(printf '%03o' "${bytes[j]}")")
  done
  [ -n "${records[$code]+x}" ] || records[$code]=$text
  i=$((i + 4 + length))
done
default_topic=$(tr -d '\r' < "$doc/Help.hhp" | sed -n 's/^Default topic=//p')
[ "$default_topic" = AllUnits.html ] || fail "project default topic is '$default_topic'"
[ "${records[2]-}" = "$default_topic" ] || fail "help file default topic is '${records[2]-}'"
[ "${records[0]-}" = Help.hhc ] || fail "help file contents file is '${records[0]-}'"
[ "${records[1]-}" = Help.hhk ] || fail "help file index file is '${records[1]-}'"
[ "${records[3]-}" = Help ] || fail "help file title is '${records[3]-}'"

[ "$failed" = 0 ] && echo "PASS: ${#pages[@]} pages, contents, index, default topic and title checked in $chm"
exit $failed
