#!/usr/bin/env bash
# The word check (tools/word_check.py) on the fixtures of both comment
# styles: no word of a comment that an extension reads is missing from its
# page, with --xmldoc, --markdown and --verbatim; and the check itself sees
# words that a page leaves out.
#
#   word_check.sh CORVANE SOURCE_DIR
#
# Needs corvane_comments beside CORVANE and python3; exit status 77
# (skipped) without them.
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
comments=$(dirname "$program")/corvane_comments
check=$source_dir/tools/word_check.py
if ! command -v python3 > /dev/null || [ ! -x "$comments" ]; then
  echo "SKIPPED: the word check needs python3 and $comments."
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-words-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$source_dir"/tests/comments/fixtures/DocStyles.* "$source_dir"/tests/golden/markdown_both_styles/input/Notes.pas "$work/"
failures=0

# Every comment of both fixtures, read by the extensions, keeps its words.
for unit in DocStyles.pas Notes.pas; do
  for options in "--xmldoc" "--markdown --xmldoc" "--verbatim --xmldoc" "--markdown --verbatim --xmldoc"; do
    # shellcheck disable=SC2086
    if ! output=$(cd "$work" && python3 "$check" "$comments" "$program" $options "$unit"); then
      echo "FAIL: $unit with $options lost words:"
      echo "$output"
      failures=$((failures + 1))
    elif ! grep -q "lost: 0 words" <<< "$output"; then
      echo "FAIL: $unit with $options: no comment was checked"
      failures=$((failures + 1))
    fi
  done
done

# Classic comments follow the design: an "@" always starts a tag, so the
# e-mail address loses its tail. Counted, not failed.
output=$(cd "$work" && python3 "$check" "$comments" "$program" Notes.pas)
if [ $? -ne 0 ] || ! grep -q "^classic .* lost: [1-9]" <<< "$output"; then
  echo "FAIL: the classic reading's losses are not counted:"
  echo "$output"
  failures=$((failures + 1))
fi

# A program that writes pages without the comments' words: every word lost.
cat > "$work/blank-pages" <<'SH'
#!/usr/bin/env bash
for arg; do case $arg in -E*) out=${arg#-E};; esac; done
mkdir -p "$out"
for page in Notes.html TNote.html; do printf '<HTML><H2>T</H2></HTML>\r\n' > "$out/$page"; done
SH
chmod +x "$work/blank-pages"
output=$(cd "$work" && python3 "$check" "$comments" "$work/blank-pages" --markdown --xmldoc Notes.pas)
status=$?
if [ $status -ne 1 ] || ! grep -q "TNote.html#5: .*ATitle" <<< "$output"; then
  echo "FAIL: lost words not reported (status $status):"
  echo "$output"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "word check: fixtures keep every word"
exit $((failures > 0))
