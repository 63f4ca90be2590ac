#!/usr/bin/env bash
# Runs one end-to-end case: the program in a fresh temporary directory.
#
#   CASE/args              the arguments, one per line
#   CASE/input/            copied into the working directory first (optional)
#   CASE/env               extra KEY=VALUE settings, one per line (optional)
#   CASE/expected/stdout   standard output with the varying parts masked
#   CASE/expected/status   the exit status
#   CASE/expected/files/   every file the run writes or changes, byte for byte;
#                          a file that several cases expect is a link into
#                          golden/shared/ (compared through the link)
#
# Masked in stdout: the program's absolute path as <CORVANE>, the working
# directory as <WORKDIR>, the seconds of the time line as <TIME>.
# CORVANE_REGENERATE=1 rewrites expected/ from the run instead of comparing.
set -u
program=$1
case_dir=$(cd "$2" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-golden.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/config"
if [ -d "$case_dir/input" ]; then
  cp -a "$case_dir/input/." "$work/run/"
fi

mapfile -t args < "$case_dir/args"
env_settings=(LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=1700000000 XDG_CONFIG_HOME="$work/config" HOME="$work")
if [ -f "$case_dir/env" ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    [ -n "$line" ] && env_settings+=("${line//@WORK@/$work}")
  done < "$case_dir/env"
fi

# Replaces every file below $1 that is byte for byte a file of golden/shared/
# by a relative link to it.
link_shared_files() {
  local shared_dir file candidate
  shared_dir=$(cd "$case_dir/../shared" && pwd) || return 0
  find "$1" -type f -print0 | while IFS= read -r -d '' file; do
    while IFS= read -r -d '' candidate; do
      if cmp -s "$file" "$candidate"; then
        ln -sfn "$(realpath --relative-to="$(dirname "$file")" "$candidate")" "$file"
        break
      fi
    done < <(find "$shared_dir" -type f ! -name README.md -size "$(stat -c %s "$file")c" -print0)
  done
}

program_abs=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
cd "$work/run" || exit 1
timeout 120 env "${env_settings[@]}" "$program_abs" "${args[@]}" > "$work/stdout.raw" 2> "$work/stderr"
status=$?

sed -e "s|$program_abs|<CORVANE>|g" -e "s|$work/run|<WORKDIR>|g" \
    -e 's|^Done, worked [0-9.,]* second(s)\.$|Done, worked <TIME> second(s).|' \
    "$work/stdout.raw" > "$work/stdout"

# Files written or changed by the run.
mkdir -p "$work/written"
(cd "$work/run" && find . -type f -print0) | while IFS= read -r -d '' f; do
  if [ ! -f "$case_dir/input/$f" ] || ! cmp -s "$case_dir/input/$f" "$work/run/$f"; then
    mkdir -p "$work/written/$(dirname "$f")"
    cp -a "$work/run/$f" "$work/written/$f"
  fi
done

if [ "${CORVANE_REGENERATE:-}" = 1 ]; then
  rm -rf "$case_dir/expected"
  mkdir -p "$case_dir/expected/files"
  cp "$work/stdout" "$case_dir/expected/stdout"
  echo "$status" > "$case_dir/expected/status"
  cp -a "$work/written/." "$case_dir/expected/files/"
  link_shared_files "$case_dir/expected/files"
  echo "regenerated $case_dir"
  exit 0
fi

failed=0
if [ -s "$work/stderr" ]; then
  echo "--- standard error is not empty:"; cat "$work/stderr"; failed=1
fi
if ! diff -u "$case_dir/expected/stdout" "$work/stdout"; then
  echo "--- standard output differs"; failed=1
fi
expected_status=$(cat "$case_dir/expected/status")
if [ "$status" != "$expected_status" ]; then
  echo "--- exit status $status, expected $expected_status"; failed=1
fi
mkdir -p "$case_dir/expected/files"
if ! diff -r "$case_dir/expected/files" "$work/written" > "$work/files.diff"; then
  echo "--- written files differ:"; head -c 20000 "$work/files.diff"; failed=1
fi
exit $failed
