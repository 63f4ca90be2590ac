#!/usr/bin/env bash
# Every link of a generated documentation set reaches an existing page and,
# after "#", an existing anchor of that page.
#
#   link_check.sh CORVANE SOURCE_DIR
#
# Runs the program afresh on every end-to-end case under tests/golden (in a
# temporary directory, with the case's input, arguments and settings, as
# run_golden.sh does) and checks every page that the run writes, unless the
# run reported an error (exit status 1: its set is knowingly incomplete); then
# documents the example units twice, as plain HTML (as "make run" does) and
# as HtmlHelp, and checks those pages too. Links leaving the set (http:,
# https:, mailto: ...) are skipped. Exit status 77 (skipped) without python3.
set -u
program=$1
source_dir=$(cd "$2" && pwd)

python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3 2>/dev/null) || python=
if [ -z "$python" ]; then
  echo "SKIPPED: the link check needs python3, which is not installed (apt-get install python3)."
  exit 77
fi
checker=$source_dir/tests/support/link_check.py
program_abs=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-links.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

failed=0
sets=0

# Checks the pages that a run wrote below RUN_DIR (files of INPUT_DIR that the
# run left unchanged are not its pages); STATUS is the run's exit status.
check_run() {
  local label=$1 run_dir=$2 input_dir=$3 status=$4
  local pages=() f
  while IFS= read -r -d '' f; do
    if [ -n "$input_dir" ] && [ -f "$input_dir/$f" ] && cmp -s "$input_dir/$f" "$run_dir/$f"; then
      continue
    fi
    pages+=("$run_dir/$f")
  done < <(cd "$run_dir" && find . \( -name '*.html' -o -name '*.htm' \) -type f -print0 | sort -z)
  [ ${#pages[@]} -eq 0 ] && return 0
  if [ "$status" -ne 0 ]; then
    echo "$label: not checked, the run reported an error (exit status $status)"
    return 0
  fi
  sets=$((sets + 1))
  "$python" "$checker" "$label" "${pages[@]}" || failed=1
}

# One end-to-end case, run the way run_golden.sh runs it.
run_case() {
  local case_dir=$1 name
  name=$(basename "$case_dir")
  local case_work=$work/golden/$name
  mkdir -p "$case_work/run" "$case_work/config"
  [ -d "$case_dir/input" ] && cp -a "$case_dir/input/." "$case_work/run/"
  local args=() env_settings=() line
  mapfile -t args < "$case_dir/args"
  env_settings=(LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=1700000000
                XDG_CONFIG_HOME="$case_work/config" HOME="$case_work")
  if [ -f "$case_dir/env" ]; then
    while IFS= read -r line || [ -n "$line" ]; do
      [ -n "$line" ] && env_settings+=("${line//@WORK@/$case_work}")
    done < "$case_dir/env"
  fi
  (cd "$case_work/run" && timeout 120 env "${env_settings[@]}" "$program_abs" "${args[@]}" \
     > "$case_work/stdout" 2>&1 < /dev/null)
  local status=$?
  local input_dir=
  [ -d "$case_dir/input" ] && input_dir=$case_dir/input
  check_run "golden/$name" "$case_work/run" "$input_dir" "$status"
}

for case_dir in "$source_dir"/tests/golden/*/; do
  [ -f "$case_dir/args" ] && run_case "${case_dir%/}"
done

# The example units, as "make run" documents them, and the same as HtmlHelp
# (no help compiler is configured, so none is started).
for format in Html HtmlHelp; do
  example_work=$work/examples-$format
  mkdir -p "$example_work/examples" "$example_work/config"
  cp "$source_dir"/examples/*.pas "$example_work/examples/"
  (cd "$example_work/examples" &&
   env XDG_CONFIG_HOME="$example_work/config" HOME="$example_work" \
     timeout 120 "$program_abs" -O$format -E../Documentation -T"Corvane examples" *.pas \
     > "$example_work/stdout" 2>&1 < /dev/null)
  status=$?
  if [ "$status" -ne 0 ] || [ ! -f "$example_work/Documentation/AllUnits.html" ]; then
    echo "examples ($format): exit status $status, or no documentation set was written:"
    cat "$example_work/stdout"
    failed=1
    continue
  fi
  check_run "examples-$format" "$example_work/Documentation" "" 0
done

if [ "$sets" -eq 0 ]; then
  echo "No documentation set was found to check."
  failed=1
fi
exit $failed
