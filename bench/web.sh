#!/bin/sh
# The web page's figures in headless Chromium: what a first visit transfers
# (at its brotli size), and navigation to first frame, cold (a fresh profile)
# and warm (the next visit), against a bare Qt for WebAssembly page of the
# same widgets built the same way, run by turns. Needs the web build
# (sh tools/web.sh). Takes --quick.
set -e
cd "$(dirname "$0")/.."
build=build-web
[ -f dist/web/index.html ] && [ -f "$build/CMakeCache.txt" ] \
  || { echo "no web build: run sh tools/web.sh first"; exit 1; }
export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
  chromium python3-websocket brotli >/dev/null

# The bare page is built in the program's own build folder: the same Qt,
# toolchain and options.
qt=$(sh web/build-qt.sh | tail -n 1)
. web/env.sh
export EMSDK="$qt/emsdk"
cmake --build "$build" --target probe_bare >/dev/null \
  || { echo "the browser build has no probe_bare: bench/ must be part of it (add_subdirectory(bench EXCLUDE_FROM_ALL))"; exit 1; }

runs=7
[ "$1" = "--quick" ] && runs=3
/usr/bin/python3 bench/bench_web.py dist/web "$build/bench" probe_bare.html --runs "$runs"
