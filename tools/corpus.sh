#!/usr/bin/env bash
# Documents a list of Free Pascal units (one path per line, relative to the
# Free Pascal source tree) and reports how many were documented, which failed
# with their first message, and how many classes got pages.
#
#   tools/corpus.sh CORVANE LIST [OUTPUT_DIR]
#
# CORPUS_ARGS adds arguments to both runs; the pages of the second run stay
# in OUTPUT_DIR when it is given.
#
# With WORD_CHECK=OPTIONS (e.g. "--markdown --xmldoc") it then runs the word
# check (tools/word_check.py, corvane_comments beside CORVANE) on the list
# with those options and every include folder.
#
# It runs twice. First with the include directories the listed packages
# need: every folder of their package that holds include files, and the
# run-time library's. Then with only the folders a new user would guess
# without reading any build file: each listed unit's own folder and the one
# above it, the inc/, unix/, linux/ and x86_64/ folders in either, and the
# run-time library's include folders (rtl/inc, rtl/objpas and its sysutils/
# and classes/, rtl/unix, rtl/linux, rtl/linux/x86_64, rtl/x86_64).
set -u
program=$(realpath "$1")
tools=$(cd "$(dirname "$0")" && pwd)
list=$(realpath "$2")
out=${3:-}

source "$(dirname "$(realpath "$0")")/corpus_lists.sh"
corpus_find_tree || exit 77

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-corpus.XXXXXX")
trap '[ -n "${KEEP:-}" ] && cp "$work/stdout.txt" "$KEEP"; rm -rf "$work"' EXIT
[ -n "$out" ] || out=$work/out
corpus_prepare "$list" "$work"

run() {
  local args=()
  while read -r dir; do args+=("-I$dir"); done < "$1"
  rm -rf "$out"
  # CORPUS_ARGS: more arguments for both runs (long options).
  (cd "$work" && "$program" -v -E"$out" -S"$work/files.txt" "${args[@]}" ${CORPUS_ARGS:-} > "$work/stdout.txt")
  status=$?
}

# Per listed file: the first message after its "Loading" line, if it failed.
report() {
  awk -v listfile="$work/files.txt" -v root="$fpc_src/" '
    BEGIN { while ((getline f < listfile) > 0) listed[f] = 1 }
    /^Loading "/ { file = substr($0, 10); sub(/"\.\.\.$/, "", file); next }
    /^(Parsing |Parse field |Skipped default |Current directory|Creating |Writing |Assigning links| [0-9]+ items linked|Warning: |Done, worked )/ {
      if (/^Creating class\/interface\/object file/) classes++
      next
    }
    /^At: / { next }
    # Anything else after a file was loaded is its failure message.
    { if (file in listed && !(file in failed)) { failed[file] = $0; order[++n] = file } }
    END {
      total = 0; for (f in listed) total++
      printf "files listed: %d\n", total
      printf "documented: %d (%.1f%%)\n", total - n, total ? 100 * (total - n) / total : 0
      printf "failed: %d\n", n
      printf "class pages: %d\n", classes
      for (i = 1; i <= n; i++) { f = order[i]; msg = failed[f]; sub(/^[^:]*: /, "", msg); g = f; sub(root, "", g); printf "  %s: %s\n", g, msg }
    }' "$work/stdout.txt"
}
if [ -n "${WORD_CHECK:-}" ]; then
  args=()
  while read -r dir; do args+=("-I$dir"); done < "$work/includes.txt"
  echo "-- word check with $WORD_CHECK"
  # shellcheck disable=SC2086
  (cd "$work" && python3 "$tools/word_check.py" "$(dirname "$program")/corvane_comments" "$program" \
     $WORD_CHECK -S"$work/files.txt" "${args[@]}")
  exit $?
fi

for folders in includes guessed; do
  if [ "$folders" = includes ]; then
    echo "-- with every include folder of the listed packages"
  else
    echo "-- with the include folders a new user would guess ($(wc -l < "$work/guessed.txt") folders)"
  fi
  run "$work/$folders.txt"
  report
  tail -1 "$work/stdout.txt" | grep -q '^Done, worked' || { echo "run ended early:"; tail -3 "$work/stdout.txt"; }
  echo "exit status: $status"
done
