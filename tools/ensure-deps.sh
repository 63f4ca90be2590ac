#!/usr/bin/env bash
# Installs what the build (and, with "test", the tests) needs when it is
# missing: through apt-get when run as root, otherwise a message that names
# the packages.
set -u
mode=${1:-build}
missing=()
optional=()
command -v g++ >/dev/null 2>&1 || missing+=(g++)
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v ninja >/dev/null 2>&1 || missing+=(ninja-build)
if [ "$mode" = test ]; then
  [ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
  # The browser test needs Debian's chromium and skips itself without it, so
  # a failed install does not stop the tests.
  command -v chromium >/dev/null 2>&1 || optional+=(chromium)
fi

is_root_with_apt() {
  [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1
}

if [ ${#missing[@]} -gt 0 ]; then
  if is_root_with_apt; then
    echo "Installing ${missing[*]} ..."
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null || {
      echo "apt-get could not install: ${missing[*]}"; exit 1; }
  else
    echo "Missing packages: ${missing[*]}"
    echo "Install them with: sudo apt-get install ${missing[*]}"
    exit 1
  fi
fi

if [ ${#optional[@]} -gt 0 ]; then
  if is_root_with_apt; then
    echo "Installing ${optional[*]} (optional) ..."
    export DEBIAN_FRONTEND=noninteractive
    { apt-get update -qq && apt-get install -y -qq "${optional[@]}" >/dev/null; } ||
      echo "apt-get could not install ${optional[*]}; the tests that need it are skipped."
  else
    echo "Not installed: ${optional[*]} (sudo apt-get install ${optional[*]}); the tests that need it are skipped."
  fi
fi
exit 0
