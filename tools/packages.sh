#!/bin/sh
# Makes the Debian package and the RPM from a build folder (default: build)
# and puts them in dist/ beside their sums. Packaging takes its times from
# SOURCE_DATE_EPOCH and its file modes from the umask: both are fixed here,
# so the same commit gives the same package bytes whoever packs it.
set -e
. "$(dirname "$0")/common.sh"
cd "$top"
build=${1:-build}
need dpkg-dev file rpm
rm -f "$build"/zarvendi_*.deb "$build"/zarvendi-*.rpm
(umask 022 && cd "$build" && cpack -G DEB >/dev/null && cpack -G RPM >/dev/null)
mkdir -p dist
rm -f dist/zarvendi_*.deb dist/zarvendi-*.rpm
cp "$build"/zarvendi_*.deb "$build"/zarvendi-*.rpm dist/
sh tools/sums.sh
