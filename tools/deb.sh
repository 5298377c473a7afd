#!/bin/sh
# Makes the Debian package from a build folder (default: build) and puts it
# in dist/ beside its sum. Packaging takes its times from SOURCE_DATE_EPOCH
# and its modes from the umask: both are fixed here, so the same commit gives
# the same package bytes whoever packs it.
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"
rm -f "$build"/zarvendi_*.deb
(umask 022 && cd "$build" && cpack -G DEB >/dev/null)
mkdir -p dist
rm -f dist/zarvendi_*.deb
cp "$build"/zarvendi_*.deb dist/
sh tools/sums.sh
