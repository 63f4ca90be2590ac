#!/usr/bin/env bash
# Installs what the build (and, with "test", the tests) needs when it is
# missing: through apt-get when run as root, otherwise a message that names
# the packages.
set -u
mode=${1:-build}
missing=()
command -v g++ >/dev/null 2>&1 || missing+=(g++)
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v ninja >/dev/null 2>&1 || missing+=(ninja-build)
if [ "$mode" = test ]; then
  [ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
fi
# The icon test decodes the built-in GIFs with an independent decoder and
# skips itself without one, so a failed install here stops nothing.
if [ "$mode" = test ] && ! /usr/bin/python3 -c 'import PIL' >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing python3-pil ..."
    DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-pil >/dev/null ||
      echo "apt-get could not install python3-pil; the icon test will be skipped."
  else
    echo "For the icon test: sudo apt-get install python3-pil"
  fi
fi
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing ${missing[*]} ..."
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null || {
    echo "apt-get could not install: ${missing[*]}"; exit 1; }
else
  echo "Missing packages: ${missing[*]}"
  echo "Install them with: sudo apt-get install ${missing[*]}"
  exit 1
fi
