#!/usr/bin/env bash
# Inputs of about a megabyte shaped to make output or work grow faster than
# the input (include files that double, long ancestor chains, a page per
# tiny declaration, head and foot files on every page, ...): no case may
# write more than 100 MB or end in a crash, a sanitizer report or a hang.
#
#   tests/scripts/output_bounds.sh CORVANE [SOURCE_DIR]
set -u
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
command -v python3 > /dev/null || { echo "python3 is not installed; skipped."; exit 77; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}:abort_on_error=0:exitcode=86
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}:halt_on_error=1:exitcode=87
exec python3 "$here/../support/amplification.py" "$program"
