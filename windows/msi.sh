#!/bin/sh
# Builds the Windows Installer package from windows/zarvendi.wxs:
#   sh windows/msi.sh EXE VERSION OUTPUT
# The same commit gives the same bytes wherever and whenever it is built:
# wixl reads no SOURCE_DATE_EPOCH, so it runs on a stopped clock at the
# commit's time (or SOURCE_DATE_EPOCH), its inputs carry that time too (the
# cabinet keeps their dates), and the codes Windows Installer wants unique are
# name-based UUIDs instead of random ones.
set -e
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
version=$2
out=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
top=$(cd "$(dirname "$0")/.." && pwd)

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct 2>/dev/null || true)}
[ -n "$epoch" ] || { echo "msi: no SOURCE_DATE_EPOCH and no git history to take the time from"; exit 1; }
clock=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
export TZ=UTC
upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' "$top/windows/zarvendi.wxs")
uuid() { # name-based (version 5) UUID of $1 within the product's UpgradeCode
  python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' \
    "$upgrade_code" "$1"
}
# One ProductCode per version: a major upgrade needs a new one.
product_code=$(uuid "product $version")
# Windows Installer reads the program's version from the File table only.
file_version=$(x86_64-w64-mingw32-windres -i "$exe" -J coff -O rc \
  | sed -n 's/^ *FILEVERSION *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1.\2.\3.\4/p')
[ -n "$file_version" ] || { echo "msi: no version resource in $exe"; exit 1; }

# wixl takes sources relative to the folder it runs in.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$exe" "$stage/zarvendi.exe"
cp "$top/COPYING" "$stage/COPYING.txt"
cp "$top/resources/zarvendi.ico" "$top/windows/zarvendi.wxs" "$stage/"
touch -d "@$epoch" "$stage"/*
cd "$stage"
faketime -f "$clock" wixl -a x64 -D Version="$version" -D ProductCode="$product_code" \
  -o zarvendi.msi zarvendi.wxs
# wixl makes no property of ours secure; ours must be, to reach the
# installation from the msiexec line under a managed (elevated) install.
secure=$(msiinfo export zarvendi.msi Property | tr -d '\r' | sed -n 's/^SecureCustomProperties\t//p')
faketime -f "$clock" msibuild zarvendi.msi \
  -q "UPDATE File SET Version = '$file_version' WHERE File = 'zarvendi.exe'" \
  -q "UPDATE Property SET Value = 'INSTALLDIR;REMEMBEREDDIR;$secure' WHERE Property = 'SecureCustomProperties'"
# The package code names these exact bytes: a hash of the package with the
# code left blank, so any change in it gives a new one.
summary() { faketime -f "$clock" msibuild zarvendi.msi -s "Zarvendi $version" "Zarvendi developers" "x64;1033" "{$1}"; }
summary 00000000-0000-0000-0000-000000000000
summary "$(uuid "package $(sha256sum zarvendi.msi | cut -c1-64)")"
mv zarvendi.msi "$out"
