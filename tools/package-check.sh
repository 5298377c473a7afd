#!/bin/sh
# Checks what the program ships besides itself: the desktop entry and
# AppStream metainfo validate, the Debian package holds every file in its
# standard place and satisfies lintian, and the Windows resource script
# still compiles.
# Takes the build folder (default: build).
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends desktop-file-utils appstream dpkg-dev file lintian \
  binutils binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev cpp >/dev/null

desktop-file-validate resources/org.example.zarvendi.desktop
appstreamcli validate --no-net --explain resources/org.example.zarvendi.metainfo.xml

sh tools/deb.sh "$build"
deb=$(ls dist/zarvendi_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/zarvendi \
         ./usr/share/applications/org.example.zarvendi.desktop \
         ./usr/share/metainfo/org.example.zarvendi.metainfo.xml \
         ./usr/share/icons/hicolor/32x32/apps/zarvendi.png \
         ./usr/share/man/man1/zarvendi.1.gz \
         ./usr/share/doc/zarvendi/copyright \
         ./usr/share/doc/zarvendi/changelog.gz \
         ./usr/share/doc/zarvendi/COPYING; do
  echo "$contents" | grep -q " $f\$" || { echo "package lacks $f"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "package does not depend on Qt Widgets"; exit 1; }
# Errors and warnings fail; lintian's informational tags do not.
if ! report=$(lintian --fail-on error,warning "$deb" 2>&1); then
  echo "$report"
  echo "lintian finds errors or warnings in $deb"
  exit 1
fi
echo "package ok: $deb"

# The host's preprocessor stands in for MinGW's compiler, which is not needed otherwise.
x86_64-w64-mingw32-windres --preprocessor=cpp --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED \
  --preprocessor-arg=-D_WIN32 --preprocessor-arg=-D_WIN64 -I /usr/share/mingw-w64/include -I resources \
  resources/zarvendi.rc -O coff -o "$build/zarvendi.res"
strings -el "$build/zarvendi.res" | grep -q '^2\.0\.0\.0$' || { echo "version record lacks ProductVersion"; exit 1; }
echo "Windows resources ok"
