#!/usr/bin/env bash
# Runs every fuzz target for a share of a time budget, one after another
# (one fuzzer process at a time), then minimises each crash, timeout or
# memory blow-up found and files it under tests/fuzz_regressions/<target>/,
# where the normal tests replay it.
#
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
#
# BUILD_DIR holds the built targets (fuzz_<target>); it also keeps the
# growing corpus (corpus/<target>), the seeds made from the project's test
# fixtures and examples (seeds/<target>), the raw findings and the logs.
# Exits 1 when a new finding was filed: commit it and fix it (or list it in
# the target's PENDING file until it is fixed).
set -u
build=$(cd "$1" && pwd)
total=${2:-240}
shift 2 || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(parser comment contents cmdline xmldoc markdown)

root=$(cd "$(dirname "$0")/.." && pwd)
# The targets write small files on every run; memory-backed storage keeps
# that from dominating.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
regressions=$root/tests/fuzz_regressions
per_target=$((total / ${#targets[@]}))
[ "$per_target" -ge 10 ] || per_target=10

declare -A max_len=([parser]=16384 [comment]=4096 [contents]=4096 [cmdline]=1024 [xmldoc]=4096 [markdown]=8192)

# A fixture listed in PENDING (one file name at the start of a line) still
# fails; it is no seed, or every run would stop on it at once.
is_pending() {
  local target=$1 name=$2
  [ -f "$regressions/$target/PENDING" ] && grep -q "^$name\b" "$regressions/$target/PENDING"
}

copy_regressions() {
  local target=$1 into=$2 f
  for f in "$regressions/$target"/*; do
    [ -f "$f" ] || continue
    case $(basename "$f") in PENDING|README*|*.outcome) continue ;; esac
    is_pending "$target" "$(basename "$f")" || cp "$f" "$into/"
  done
}

make_seeds() {
  local target=$1 seeds=$build/seeds/$1
  rm -rf "$seeds"
  mkdir -p "$seeds"
  case $target in
    parser)
      find "$root/examples" "$root/tests/golden" -type f \
        \( -name '*.pas' -o -name '*.pp' -o -name '*.inc' -o -name '*.dpr' -o -name '*.dpk' \) |
        while read -r f; do cp "$f" "$seeds/$(echo "$f" | md5sum | cut -c1-12)-$(basename "$f")"; done
      ;;
    comment)
      # The documentation comments of the same files, without their brackets.
      find "$root/examples" "$root/tests/golden" -type f \( -name '*.pas' -o -name '*.pp' -o -name '*.inc' \) -print0 |
        xargs -0 python3 -c '
import hashlib, re, sys
out = sys.argv[1]
for name in sys.argv[2:]:
    text = open(name, "rb").read()
    for m in re.finditer(rb"\{(\*[^}]*)\}|\(\*(\*.*?)\*\)", text, re.S):
        body = m.group(1) or m.group(2)
        open(out + "/" + hashlib.md5(body).hexdigest()[:16], "wb").write(body)
' "$seeds"
      ;;
    xmldoc)
      # The "///" blocks of the same files, each without its slashes.
      find "$root/examples" "$root/tests/golden" -type f \( -name '*.pas' -o -name '*.pp' -o -name '*.inc' \) -print0 |
        xargs -0 python3 -c '
import hashlib, re, sys
out = sys.argv[1]
for name in sys.argv[2:]:
    text = open(name, "rb").read()
    for m in re.finditer(rb"(?m)^[ \t]*///(?!/).*(?:\n[ \t]*//.*)*", text):
        lines = [re.sub(rb"^[ \t]*///? ?", b"", l) for l in m.group(0).split(b"\n")]
        body = b"\n".join(lines)
        open(out + "/" + hashlib.md5(body).hexdigest()[:16], "wb").write(body)
' "$seeds"
      ;;
    markdown)
      # Star comments (first byte "*", even) and "///" blocks (first byte
      # "/", odd) of the same files, and the Markdown of the golden cases.
      find "$root/examples" "$root/tests/golden" -type f \( -name '*.pas' -o -name '*.pp' -o -name '*.inc' \) -print0 |
        xargs -0 python3 -c '
import hashlib, re, sys
out = sys.argv[1]
for name in sys.argv[2:]:
    text = open(name, "rb").read()
    bodies = [m.group(1) or m.group(2) for m in re.finditer(rb"\{(\*[^}]*)\}|\(\*(\*.*?)\*\)", text, re.S)]
    for m in re.finditer(rb"(?m)^[ \t]*///(?!/).*(?:\n[ \t]*//.*)*", text):
        lines = [re.sub(rb"^[ \t]*//", b"", l) for l in m.group(0).split(b"\n")]
        bodies.append(b"\n".join(lines))
    for body in bodies:
        open(out + "/" + hashlib.md5(body).hexdigest()[:16], "wb").write(body)
' "$seeds"
      ;;
    contents)
      find "$root/tests/golden" -path '*htmlhelp*' -name 'contents*.txt' |
        while read -r f; do cp "$f" "$seeds/$(echo "$f" | md5sum | cut -c1-12).txt"; done
      ;;
    cmdline)
      # Each end-to-end case's arguments, one per line, become NUL-separated.
      for f in "$root"/tests/golden/*/args; do
        sed -e 's/\r$//' "$f" | head -c -1 | tr '\n' '\0' > "$seeds/$(basename "$(dirname "$f")")"
      done
      ;;
  esac
  copy_regressions "$target" "$seeds"
}

findings_total=0
new_total=0
for target in "${targets[@]}"; do
  binary=$build/fuzz_$target
  [ -x "$binary" ] || { echo "missing $binary: build the fuzz tree first (make fuzz)"; exit 2; }
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  logs=$build/logs
  mkdir -p "$corpus" "$findings" "$logs"
  make_seeds "$target"
  dict=()
  [ -f "$root/fuzz/dict/$target.dict" ] && dict=(-dict="$root/fuzz/dict/$target.dict")

  echo "== $target: ${per_target}s"
  # libFuzzer stops at its first finding; it starts again for what is left
  # of the target's share.
  deadline=$((SECONDS + per_target))
  while [ $SECONDS -lt $deadline ]; do
    left=$((deadline - SECONDS))
    [ "$left" -ge 5 ] || break
    before=$(ls "$findings" | wc -l)
    "$binary" -max_total_time="$left" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$target]}" \
      -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" \
      "$corpus" "$build/seeds/$target" >> "$logs/$target.log" 2>&1
    status=$?
    after=$(ls "$findings" | wc -l)
    if [ "$status" -ne 0 ] && [ "$after" -eq "$before" ]; then
      echo "   the fuzzer stopped with status $status and no finding; see $logs/$target.log"
      break
    fi
    [ "$status" -eq 0 ] && break
  done
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$logs/$target.log" | tail -2 | sed 's/^/   /'

  # Minimise every raw finding and file it unless the same bytes are filed.
  for raw in "$findings"/crash-* "$findings"/timeout-* "$findings"/oom-* "$findings"/leak-*; do
    [ -f "$raw" ] || continue
    findings_total=$((findings_total + 1))
    kind=$(basename "$raw" | cut -d- -f1)
    minimised=$build/minimised.tmp
    cp "$raw" "$minimised"
    "$binary" -minimize_crash=1 -max_total_time=60 -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 \
      -exact_artifact_path="$minimised" "$raw" >> "$logs/$target.minimise.log" 2>&1
    [ -s "$minimised" ] || cp "$raw" "$minimised"
    name=$kind-$(sha1sum "$minimised" | cut -c1-16)
    mkdir -p "$regressions/$target"
    if ! cmp -s "$minimised" "$regressions/$target/$name"; then
      cp "$minimised" "$regressions/$target/$name"
      echo "   new finding: tests/fuzz_regressions/$target/$name"
      new_total=$((new_total + 1))
    fi
    mv "$raw" "$findings/filed-$(basename "$raw")"
  done
done

echo "findings: $findings_total, newly filed: $new_total"
if [ "$new_total" -gt 0 ]; then
  echo "Commit the new regression fixtures; the replay test runs them (FuzzRegressions.*)."
  exit 1
fi
exit 0
