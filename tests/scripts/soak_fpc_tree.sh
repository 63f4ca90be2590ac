#!/usr/bin/env bash
# Soak: documents every .pas and .pp file of the Free Pascal source tree
# (Debian package fpc-source-3.2.2), package by package, each package with
# the folders of its include files and the run-time library's. No run may
# end in a sanitizer report, a crash or a hang: each must end with its
# closing line (or the message that no unit could be parsed), or with the
# error of a file that failed before its first token, which ends a run by
# design (the files after it then get a run of their own), and an exit
# status of 0 or 1. Files that fail to parse are fine; they are counted.
#
#   tests/scripts/soak_fpc_tree.sh CORVANE [SOURCE_DIR]
#
# Exits 77 (skipped) when the tree is not installed. SOAK_KEEP=DIR keeps
# the logs of the runs there.
set -u
program=$(realpath "$1")

fpc_src=""
for candidate in /usr/share/fpcsrc/3.2.2 $(dpkg -L fpc-source-3.2.2 2>/dev/null | grep -E '/fpcsrc/[^/]+$' | head -1); do
  [ -d "$candidate/packages" ] && [ -d "$candidate/rtl" ] && { fpc_src=$candidate; break; }
done
if [ -z "$fpc_src" ]; then
  echo "The Free Pascal source tree (Debian package fpc-source-3.2.2) is not installed; soak skipped."
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-soak.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/logs"

# One group per package of packages/ and per folder of rtl/; the compiler
# and anything else by its top folder.
(cd "$fpc_src" && find . -type f \( -name '*.pas' -o -name '*.pp' \) | sed 's|^\./||' | sort) > "$work/all.txt"
awk -F/ '{ g = ($1 == "packages" || $1 == "rtl") ? $1 "/" $2 : $1; print g "\t" $0 }' "$work/all.txt" > "$work/grouped.txt"
cut -f1 "$work/grouped.txt" | sort -u > "$work/groups.txt"

rtl_includes=()
for p in rtl/inc rtl/objpas rtl/objpas/sysutils rtl/objpas/classes rtl/unix rtl/linux rtl/linux/x86_64 rtl/x86_64; do
  rtl_includes+=("-I$fpc_src/$p")
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}:abort_on_error=0:exitcode=86
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}:halt_on_error=1:exitcode=87

groups=0
files=0
runs=0
parse_failures=0
ended_runs=0
problems=()
start=$SECONDS

# Runs the program over the files of $list; sets $problem when the run
# crashed, hung or reported a sanitizer finding, and $ender to the file whose
# error ended the run as designed (an error before its first token), if any.
run_list() {
  local log=$1 status last
  runs=$((runs + 1))
  (cd "$work" && timeout 600 "$program" -v -E"$work/out" -S"$list" "${includes[@]}" > "$log" 2>&1)
  status=$?
  rm -rf "$work/out"
  parse_failures=$((parse_failures + $(grep -c '^At: ' "$log")))
  last=$(tail -1 "$log")
  problem=""
  ender=""
  if grep -qE 'AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:' "$log"; then
    problem="sanitizer report"
  elif [ "$status" -eq 124 ]; then
    problem="hang (stopped after 600 s)"
  elif [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
    problem="exit status $status"
  elif [[ "$last" != "Done, worked "* ]] &&
       [ "$last" != "Error: At least one unit must have been successfully parsed to write docs." ]; then
    ender=$(grep '^Loading "' "$log" | tail -1 | sed -e 's/^Loading "//' -e 's/"\.\.\.$//')
    [ "$status" -eq 1 ] && [ -n "$ender" ] || problem="run ended early: $last"
  fi
}

while read -r group; do
  groups=$((groups + 1))
  list=$work/list.txt
  mapfile -t pending < <(awk -F'\t' -v g="$group" '$1 == g { print $2 }' "$work/grouped.txt" | sed "s|^|$fpc_src/|")
  files=$((files + ${#pending[@]}))
  includes=("${rtl_includes[@]}")
  while read -r dir; do includes+=("-I$dir"); done < <(
    find "$fpc_src/$group" -type f \( -name '*.inc' -o -name '*.INC' \) -printf '%h\n' | sort -u)

  # An error before a file's first token ends the whole run, as designed;
  # the files listed after it get a run of their own.
  part=0
  while [ ${#pending[@]} -gt 0 ]; do
    part=$((part + 1))
    printf '%s\n' "${pending[@]}" > "$list"
    log=$work/logs/$(echo "$group" | tr '/' '_').$part.log
    run_list "$log"
    if [ -n "$problem" ]; then
      problems+=("$group: $problem")
      echo "--- $group: $problem (log $(basename "$log"))"
      grep -m1 -A30 -E 'ERROR: AddressSanitizer|runtime error:|LeakSanitizer' "$log" | head -40
      break
    fi
    [ -n "$ender" ] || break
    ended_runs=$((ended_runs + 1))
    rest=()
    found=no
    for f in "${pending[@]}"; do
      [ $found = yes ] && rest+=("$f")
      [ "$f" = "$ender" ] && found=yes
    done
    # A used unit that ended the run is no file of the list: its own group
    # runs it; the rest of this list is not run again.
    [ $found = yes ] || break
    pending=("${rest[@]}")
  done
done < "$work/groups.txt"

if [ -n "${SOAK_KEEP:-}" ]; then
  mkdir -p "$SOAK_KEEP" && cp "$work"/logs/*.log "$SOAK_KEEP"/
fi
echo "groups: $groups, files listed: $files, runs: $runs ($ended_runs ended by a file's error before its first token)," \
  "parse failures: $parse_failures, $((SECONDS - start)) s"
if [ ${#problems[@]} -gt 0 ]; then
  printf 'problem: %s\n' "${problems[@]}"
  exit 1
fi
echo "no sanitizer report, crash or hang"
exit 0
