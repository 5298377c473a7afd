#!/bin/sh
# Makes the Debian package and the RPM from a build folder (default: build)
# and puts them in dist/ beside their sums. Packaging takes its times from
# SOURCE_DATE_EPOCH and its file modes from the umask: both are fixed here,
# so the same commit gives the same package bytes whoever packs it.
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
apt-get install -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends dpkg-dev file rpm >/dev/null
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"
rm -f "$build"/zarvendi_*.deb "$build"/zarvendi-*.rpm
(umask 022 && cd "$build" && cpack -G DEB >/dev/null && cpack -G RPM >/dev/null)
mkdir -p dist
rm -f dist/zarvendi_*.deb dist/zarvendi-*.rpm
cp "$build"/zarvendi_*.deb "$build"/zarvendi-*.rpm dist/
sh tools/sums.sh
