#!/usr/bin/env bash
# Installs what the build (and, with "test", the tests) needs when it is
# missing: through apt-get when run as root, otherwise a message that names
# the packages. Packages only some tests need are optional: those tests skip
# themselves without them, so a failed install stops nothing.
set -u
mode=${1:-build}
missing=()
optional=()
command -v g++ >/dev/null 2>&1 || missing+=(g++)
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v ninja >/dev/null 2>&1 || missing+=(ninja-build)
# The JSON model (--json) is written with RapidJSON's streaming writer.
[ -f /usr/include/rapidjson/writer.h ] || missing+=(rapidjson-dev)
# --markdown reads comments as CommonMark with md4c.
[ -f /usr/include/md4c.h ] || missing+=(libmd4c-dev)
if [ "$mode" = test ]; then
  [ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
  # The browser test renders pages with Debian's chromium.
  command -v chromium >/dev/null 2>&1 || optional+=(chromium)
  # The icon test decodes the built-in GIFs with an independent decoder.
  /usr/bin/python3 -c 'import PIL' >/dev/null 2>&1 || optional+=(python3-pil)
  # The JSON model is validated against its schema with python3-jsonschema.
  /usr/bin/python3 -c 'import jsonschema' >/dev/null 2>&1 || optional+=(python3-jsonschema)
  # The site's pages are checked with the Nu Html Checker (npm vnu-jar, run
  # on Java) and axe-core (npm, run in chromium): npm and a Java runtime.
  command -v npm >/dev/null 2>&1 || optional+=(npm)
  command -v java >/dev/null 2>&1 || optional+=(default-jre-headless)
  # The symbols of --target's Free Pascal targets are checked against what
  # Free Pascal's compiler reports it defines.
  command -v fpc >/dev/null 2>&1 || optional+=(fp-compiler)
fi
if [ "$mode" = test ] || [ "$mode" = package ]; then
  # The Debian package reads its dependencies off the binary with
  # dpkg-shlibdeps.
  command -v dpkg-shlibdeps >/dev/null 2>&1 || missing+=(dpkg-dev)
fi
if [ "$mode" = fuzz ]; then
  # The fuzz targets: clang 14 with libFuzzer's runtime, which Debian ships
  # in libclang-rt-14-dev.
  command -v clang++ >/dev/null 2>&1 || missing+=(clang-14 clang)
  fuzzer_runtime=$(clang++ -print-resource-dir 2>/dev/null)/lib/linux/libclang_rt.fuzzer-x86_64.a
  [ -f "$fuzzer_runtime" ] || missing+=(libclang-rt-14-dev)
  command -v python3 >/dev/null 2>&1 || missing+=(python3)
fi

is_root_with_apt() {
  [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1
}

updated=no
apt_install() {
  export DEBIAN_FRONTEND=noninteractive
  if [ $updated = no ]; then
    apt-get update -qq || return 1
    updated=yes
  fi
  apt-get install -y -qq "$@" >/dev/null
}

if [ ${#missing[@]} -gt 0 ]; then
  if is_root_with_apt; then
    echo "Installing ${missing[*]} ..."
    apt_install "${missing[@]}" || { echo "apt-get could not install: ${missing[*]}"; exit 1; }
  else
    echo "Missing packages: ${missing[*]}"
    echo "Install them with: sudo apt-get install ${missing[*]}"
    exit 1
  fi
fi

if [ ${#optional[@]} -gt 0 ]; then
  if is_root_with_apt; then
    echo "Installing ${optional[*]} (optional) ..."
    apt_install "${optional[@]}" ||
      echo "apt-get could not install ${optional[*]}; the tests that need it are skipped."
  else
    echo "Not installed: ${optional[*]} (sudo apt-get install ${optional[*]}); the tests that need it are skipped."
  fi
fi
# The page checkers of the site's tests, from the npm registry at pinned
# versions, into .deps/npm of the source tree (tests/support/web_tools.sh
# finds them there).
if [ "$mode" = test ] && command -v npm >/dev/null 2>&1; then
  npm_dir=$(cd "$(dirname "$0")/.." && pwd)/.deps/npm
  if [ ! -f "$npm_dir/node_modules/vnu-jar/build/dist/vnu.jar" ] || [ ! -f "$npm_dir/node_modules/axe-core/axe.min.js" ]; then
    echo "Installing vnu-jar and axe-core (npm, optional) ..."
    mkdir -p "$npm_dir"
    npm install --prefix "$npm_dir" --no-save --no-audit --no-fund --loglevel=error \
        vnu-jar@26.9.27 axe-core@4.14.1 >/dev/null 2>&1 ||
      echo "npm could not install vnu-jar and axe-core; the page checks of the site are skipped."
  fi
fi
exit 0
