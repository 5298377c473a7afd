#!/bin/sh
# Builds only what we ship, into dist/, with no test or check: the Debian
# package and the RPM, the Windows program and its installers, the web
# page. The same commit gives the same bytes (tools/repro-check.sh compares
# two builds).
set -e
. "$(dirname "$0")/common.sh"
cd "$top"
sh tools/deps.sh
cmake --preset dist >/dev/null
cmake --build --preset dist -j"$(nproc)"
sh tools/packages.sh build-dist
sh windows/dist.sh
sh web/dist.sh
