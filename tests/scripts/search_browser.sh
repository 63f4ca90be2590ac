#!/usr/bin/env bash
# The search field in a real browser: headless Chromium, driven through its
# DevTools protocol, opens generated pages from disk, types into the field,
# reads the matches, moves with the arrow keys, opens one with Enter and
# closes the list with Escape (tests/support/search_browser.py).
#
#   search_browser.sh CORVANE SOURCE_DIR
#
# Exit status 77 (skipped) when Debian's chromium is not installed.
set -u
command -v chromium >/dev/null 2>&1 || { echo "SKIPPED: chromium is not installed."; exit 77; }
exec python3 "$2/tests/support/search_browser.py" "$1"
