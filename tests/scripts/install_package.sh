#!/usr/bin/env bash
# Installation and the Debian package: `cmake --install` lays the program and
# its manual page under a prefix, and the package that CPack builds unpacks
# into an empty root where the program runs and tells its version.
#   $1  the built program (its folder is the build tree)   $2  the source tree
set -u
program=$1
build_dir=$(cd "$(dirname "$program")" && pwd)
command -v cpack >/dev/null && command -v dpkg-deb >/dev/null || { echo "cpack or dpkg-deb missing"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
expected_version=$("$program" -V)

cmake --install "$build_dir" --prefix "$work/prefix" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
[ -x "$work/prefix/bin/corvane" ] || fail "bin/corvane not installed"
[ -f "$work/prefix/share/man/man1/corvane.1" ] || fail "share/man/man1/corvane.1 not installed"
[ "$("$work/prefix/bin/corvane" --version)" = "$expected_version" ] || fail "installed program: wrong version text"
if command -v man >/dev/null; then
  man_text=$(MANWIDTH=80 man -l "$work/prefix/share/man/man1/corvane.1" 2>&1)
  for section in NAME SYNOPSIS SWITCHES "EXIT STATUS" ENVIRONMENT FILES; do
    grep -q "^$section" <<< "$man_text" || fail "manual page lacks the section $section"
  done
  grep -q SOURCE_DATE_EPOCH <<< "$man_text" || fail "manual page does not name SOURCE_DATE_EPOCH"
fi

(cd "$build_dir" && cpack -G DEB -B "$work/package") > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(find "$work/package" -maxdepth 1 -name 'corvane_*.deb' | head -n 1)
if [ -z "$deb" ]; then
  fail "no package built"
else
  [ "$(dpkg-deb -f "$deb" Package)" = corvane ] || fail "package name"
  [ "$(dpkg-deb -f "$deb" Version)" = 1.0.0.58 ] || fail "package version"
  dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "package names no run-time dependency"
  # Every dependency is satisfied here, so the package installs on a machine
  # like this one.
  dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*//; s/|.*//; s/ //g' | while read -r dep; do
    [ -z "$dep" ] || dpkg-query -W -f '${Status}\n' "$dep" 2>/dev/null | grep -q 'install ok installed' || echo "missing $dep"
  done > "$work/deps"
  [ -s "$work/deps" ] && fail "dependencies not installed here: $(cat "$work/deps")"
  mkdir "$work/root"
  dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x"
  [ -f "$work/root/usr/share/man/man1/corvane.1" ] || fail "package lacks the manual page"
  [ "$("$work/root/usr/bin/corvane" --version)" = "$expected_version" ] || fail "packaged program: wrong version text (--version)"
fi
[ $failed = 0 ] && echo "installed and packaged: $expected_version"
exit $failed
