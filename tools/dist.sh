#!/bin/sh
# Builds only what we ship, into dist/, with no test or check: the Debian
# package and the RPM, the Windows program and its installers, the web
# page. The same commit gives the same bytes (tools/repro-check.sh compares
# two builds).
set -e
cd "$(dirname "$0")/.."
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"
export ZARVENDI_DIST_ONLY=1
sh tools/deps.sh
cmake --preset dist >/dev/null
cmake --build --preset dist -j"$(nproc)"
sh tools/packages.sh build-dist
sh tools/windows.sh
sh tools/web.sh
