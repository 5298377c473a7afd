#!/bin/sh
# Checks what the program ships besides itself: the desktop entry and
# AppStream metainfo validate, the Debian package holds every file in its
# standard place and satisfies lintian, the RPM satisfies rpmlint, comes out
# the same twice and installs, reinstalls and goes cleanly, and the Windows
# resource script still compiles.
# Takes the build folder (default: build).
set -e
. "$(dirname "$0")/common.sh"
cd "$top"
build=${1:-build}
need desktop-file-utils appstream dpkg-dev file lintian rpm rpmlint binutils \
  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev cpp

desktop-file-validate resources/org.example.zarvendi.desktop
appstreamcli validate --no-net --explain resources/org.example.zarvendi.metainfo.xml

sh tools/packages.sh "$build"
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

# The RPM, from the same installed tree. Its build time and file times come
# from SOURCE_DATE_EPOCH (tools/common.sh).
rpm_start=$(date +%s)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rpm=$(ls dist/zarvendi-*.rpm)
# Made again in another folder, it must come out byte for byte the same.
(umask 022 && cd "$build" && cpack -G RPM -B "$tmp/again" >/dev/null)
cmp "$rpm" "$tmp/again/$(basename "$rpm")" || { echo "two builds of $rpm differ"; exit 1; }
# Both come from one checkout; a file time from it would differ in the next.
if rpm -qp --qf '[%{FILEMTIMES}\n]' "$rpm" | grep -v -x "$SOURCE_DATE_EPOCH"; then
  echo "files in $rpm keep their own times, not SOURCE_DATE_EPOCH"; exit 1
fi
# Errors and warnings fail. tools/rpmlint.toml says which of rpmlint's
# messages are set aside, and why.
if ! report=$(rpmlint -c tools/rpmlint.toml "$rpm" 2>&1) || echo "$report" | grep -q ': [EW]: '; then
  echo "$report"
  echo "rpmlint finds errors or warnings in $rpm"
  exit 1
fi
rpm -qp --requires "$rpm" | grep -q '^libQt6Widgets\.so\.6' || { echo "RPM does not require Qt Widgets"; exit 1; }
[ "$(rpm -qp --qf '%{PREFIXES}' "$rpm")" = "(none)" ] || { echo "RPM is relocatable"; exit 1; }
shipped="/usr/bin/zarvendi
/usr/share/applications/org.example.zarvendi.desktop
/usr/share/metainfo/org.example.zarvendi.metainfo.xml
/usr/share/icons/hicolor/32x32/apps/zarvendi.png
/usr/share/man/man1/zarvendi.1.gz
/usr/share/doc/zarvendi/COPYING"
# Installed into a scratch root with its own database. --nodeps: that root
# holds no Qt. --force-debian quiets Debian's rpm, which would advise alien.
root="$tmp/root"
in_root() { rpm --root "$root" --dbpath /var/lib/rpm --force-debian "$@"; }
mkdir "$root"
rpm --root "$root" --dbpath /var/lib/rpm --initdb
in_root -i --nodeps "$rpm"
for f in $shipped; do
  [ -f "$root$f" ] || { echo "installed RPM lacks $f"; exit 1; }
done
if readelf -d "$root/usr/bin/zarvendi" | grep -q -E 'RUNPATH|RPATH'; then
  echo "the installed program has a library search path"; exit 1
fi
# Owns its files and its doc folder, no folder that other packages share.
owned=$(in_root -ql zarvendi)
for d in /usr /usr/bin /usr/share /usr/share/doc /usr/share/applications /usr/share/metainfo /usr/share/icons \
         /usr/share/icons/hicolor /usr/share/man /usr/share/man/man1 /usr/lib /usr/lib/.build-id; do
  if echo "$owned" | grep -q -x "$d"; then echo "RPM owns the system folder $d"; exit 1; fi
done
in_root -V --nodeps zarvendi || { echo "installed RPM does not verify"; exit 1; }
in_root --reinstall --nodeps "$rpm"
in_root -V --nodeps zarvendi || { echo "reinstalled RPM does not verify"; exit 1; }
in_root -e --nodeps zarvendi
for f in $shipped /usr/share/doc/zarvendi; do
  [ ! -e "$root$f" ] || { echo "removing the RPM leaves $f"; exit 1; }
done
left=$(find "$root" -path "$root/var/lib/rpm" -prune -o ! -type d -print)
[ -z "$left" ] || { echo "removing the RPM leaves: $left"; exit 1; }
echo "package ok: $rpm ($(($(date +%s) - rpm_start)) s)"

# The host's preprocessor stands in for MinGW's compiler, which is not needed otherwise.
x86_64-w64-mingw32-windres --preprocessor=cpp --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED \
  --preprocessor-arg=-D_WIN32 --preprocessor-arg=-D_WIN64 -I /usr/share/mingw-w64/include -I resources \
  resources/zarvendi.rc -O coff -o "$build/zarvendi.res"
strings -el "$build/zarvendi.res" | grep -q '^2\.0\.0\.0$' || { echo "version record lacks ProductVersion"; exit 1; }
echo "Windows resources ok"
