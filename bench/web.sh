#!/bin/sh
# The web page's figures in headless Chromium: what a first visit transfers
# (at its brotli size), and navigation to first frame, cold (a fresh profile)
# and warm (the next visit), against a bare Qt for WebAssembly page of the
# same widgets built the same way, run by turns. Needs the web build
# (sh tools/web.sh). Takes --quick, and --against REV: the page as commit REV
# built it is run by turns as well, and ours is set against it, on loopback
# and on a school's network (Chromium's throttling). That page is
# built once a machine (its Qt too, kept apart under
# /var/cache/zarvendi-qt-web-against) and kept under /var/cache/zarvendi-bench.
set -e
# shellcheck source=tools/common.sh
. "$(dirname "$0")/../tools/common.sh"
cd "$top"
build=build-web
[ -f dist/web/index.html ] && [ -f "$build/CMakeCache.txt" ] \
  || { echo "no web build: run sh tools/web.sh first"; exit 1; }
need chromium chromium-driver python3-selenium python3-pil brotli

runs=7
before=
while [ $# -gt 0 ]; do
  case $1 in
  --quick) runs=3 ;;
  --against) before=$2; shift ;;
  *) echo "usage: sh bench/web.sh [--quick] [--against REV]"; exit 2 ;;
  esac
  shift
done

if [ -n "$before" ]; then
  rev=$(git rev-parse --short=12 "$before^{commit}")
  before=/var/cache/zarvendi-bench/web-$rev
  if [ ! -f "$before/index.html" ]; then
    echo "building the page as $rev had it, once (with its Qt: up to 20 minutes)"
    scratch=$(mktemp -d)
    git clone -q --no-hardlinks "$top" "$scratch/src"
    git -C "$scratch/src" checkout -q "$rev"
    # Earlier commits built what ships with a switch, later ones with a step.
    if [ -f "$scratch/src/web/dist.sh" ]; then step=web/dist.sh; else step=tools/web.sh; fi
    (cd "$scratch/src" && ZARVENDI_DIST_ONLY=1 ZARVENDI_QT_WEB_CACHE=/var/cache/zarvendi-qt-web-against \
      sh "$step") >"$scratch/log" 2>&1 || { tail -n 40 "$scratch/log"; exit 1; }
    mkdir -p "$before"
    cp -r "$scratch/src/dist/web/." "$before/"
    rm -rf "$scratch"
  fi
fi

# The bare page is built in the program's own build folder: the same Qt,
# toolchain and options.
static_qt web
. web/env.sh
export EMSDK="$qt/emsdk"
cmake --build "$build" --target probe_bare >/dev/null \
  || { echo "the browser build has no probe_bare: bench/ must be part of it (add_subdirectory(bench EXCLUDE_FROM_ALL))"; exit 1; }

PYTHONPATH="$top/tests" /usr/bin/python3 bench/bench_web.py dist/web "$build/bench" probe_bare.html --runs "$runs" \
  ${before:+--before "$before"}
