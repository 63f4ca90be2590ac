#!/usr/bin/env bash
# Files that are no sources: named pipes and devices given as a source, as
# the file of an option, or matched by a pattern, never block or exhaust the
# run; each is named in its message. And a run that runs out of memory says
# so and which file it was documenting (not with an AddressSanitizer build,
# which reports the failed allocation itself instead of failing it).
#   $1  the built program
set -u
program=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-input-files.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

mkfifo Pipe.pas pipe.txt pipe.inc
printf 'unit Good;\ninterface\nconst A = 1;\nimplementation\nend.\n' > Good.pas
printf 'unit Inc;\ninterface\n{$I pipe.inc}\nimplementation\nend.\n' > Inc.pas

# Each row: the arguments, a line the output must hold, the exit status.
check() {
  local expected_line=$1 expected_status=$2
  shift 2
  local output status
  output=$(timeout 20 "$program" -Eout "$@" 2>&1)
  status=$?
  [ "$status" = 124 ] && { fail "$* did not end"; return; }
  [ "$status" = "$expected_status" ] || fail "$*: exit status $status, expected $expected_status"
  grep -qxF -- "$expected_line" <<< "$output" || fail "$*: no line '$expected_line' in: $output"
  if grep -q 'bad_alloc' <<< "$output"; then fail "$*: $output"; fi
}
check "Pipe.pas: File Pipe.pas is not a regular file" 0 Pipe.pas Good.pas
check "Pipe.pas: File Pipe.pas is not a regular file" 0 '*.pas'
check "Inc.pas: File pipe.inc is not a regular file" 0 Inc.pas Good.pas
check "/dev/zero: File /dev/zero is not a regular file" 0 /dev/zero Good.pas
check "/dev/urandom: File /dev/urandom is not a regular file" 1 /dev/urandom
check 'Could not read file "pipe.txt" (Not a regular file)' 1 -Spipe.txt
check 'Could not read file "/dev/zero" (Not a regular file)' 1 -d/dev/zero Good.pas
check 'Error: Could not open file "pipe.txt" for reading.' 1 -Hpipe.txt Good.pas
check 'Error: Could not open file "/dev/urandom" for reading.' 1 -F/dev/urandom Good.pas
check 'Error: Could not read file "pipe.txt" (Not a regular file). Writing default.' 1 -OHtmlHelp -Cpipe.txt Good.pas

# Out of memory: a limit on the address space makes reading a large source
# fail.
if ASAN_OPTIONS=help=1 "$program" -V 2>&1 | grep -q 'Available flags for AddressSanitizer'; then
  echo "out of memory: not checked with an AddressSanitizer build"
else
  truncate -s 200M Huge.pas
  output=$( (ulimit -v 150000; timeout 60 "$program" -Eout Good.pas Huge.pas) 2>&1)
  status=$?
  [ "$status" = 1 ] || fail "out of memory: exit status $status"
  grep -qxF "Error: Out of memory while documenting Huge.pas." <<< "$output" || fail "out of memory: $output"
fi

[ "$failed" = 0 ] && echo "input files: all checks passed"
exit "$failed"
