#!/usr/bin/env bash
# Every message about a unit can be read by an editor's error matcher for
# Free Pascal: both Free Pascal lists (../shared/corpora/) are documented
# with every long option, and each line of standard output must either
# match ^(.+)\((\d+),(\d+)\) (Error|Warning): (.*)$ or be one of the lines
# about the run as a whole (banner, defaults taken, coverage, the time line,
# the count of units not documented).
#
#   tests/scripts/editor_pattern.sh CORVANE SOURCE_DIR
#
# Exits 77 (skipped) when the Free Pascal sources or the lists are absent.
set -u
program=$(realpath "$1")
source_dir=$(realpath "$2")
source "$source_dir/tools/corpus_lists.sh"
corpus_find_tree || exit 77
lists=("$source_dir/../shared/corpora/medium.txt" "$source_dir/../shared/corpora/large.txt")
for list in "${lists[@]}"; do
  [ -f "$list" ] || { echo "The list $list is absent; skipped."; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-editor.XXXXXX")
trap '[ -n "${EDITOR_KEEP:-}" ] && cp -r "$work" "$EDITOR_KEEP"; rm -rf "$work"' EXIT
failed=0
for list in "${lists[@]}"; do
  name=$(basename "$list" .txt)
  mkdir -p "$work/$name"
  corpus_prepare "$list" "$work/$name"
  args=()
  while read -r dir; do args+=("-I$dir"); done < "$work/$name/guessed.txt"
  (cd "$work/$name" && "$program" -E"$work/$name/out" -S"$work/$name/files.txt" "${args[@]}" \
     --xmldoc --verbatim --hierarchy --inherited --search --warnings --coverage --werror \
     --json="$work/$name/model.json" --target=x86_64-linux > "$work/$name/stdout.txt")
  status=$?
  if [ $status -gt 1 ]; then
    echo "$name: exit status $status"
    failed=1
  fi
  grep -Ev '^(.+)\(([0-9]+),([0-9]+)\) (Error|Warning): (.*)$' "$work/$name/stdout.txt" |
    grep -Ev '^(Corvane [0-9.]+ .*|Warning: No output (format|language) specified, using default \(".*"\)\.|Coverage: .* [0-9]+/[0-9]+ \([0-9.]+%\)|Done, worked [0-9.,]+ second\(s\)\.|Error: [0-9]+ of [0-9]+ units could not be documented\.)$' \
    > "$work/$name/unread.txt"
  matched=$(grep -cE '^(.+)\(([0-9]+),([0-9]+)\) (Error|Warning): (.*)$' "$work/$name/stdout.txt")
  echo "$name: $matched messages read, $(wc -l < "$work/$name/unread.txt") lines no editor reads"
  if [ -s "$work/$name/unread.txt" ]; then
    head -20 "$work/$name/unread.txt"
    failed=1
  fi
  grep -q '^Done, worked' "$work/$name/stdout.txt" || { echo "$name: the run ended early"; failed=1; }
done
exit $failed
