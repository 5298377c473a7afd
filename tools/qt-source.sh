#!/bin/sh
# Unpacks Debian's qt6-base source of the given version into a folder and
# applies the given recipe's patches (*.patch in a folder, may be none).
# Prints the source folder. Used by the Windows and the browser recipes.
set -e
. "$(dirname "$0")/common.sh"
work=$1
version=$2
patches=$3

# apt-get source needs a deb-src line beside each deb line Debian has.
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      >/etc/apt/sources.list.d/zarvendi-deb-src.sources
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      >/etc/apt/sources.list.d/zarvendi-deb-src.list
  fi
  ZARVENDI_PACKAGE_LISTS_FRESH=0 refresh_package_lists
fi
(cd "$work" && apt-get source -qq "qt6-base=$version" >/dev/null 2>&1)
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')
for p in "$patches"/*.patch; do
  [ -f "$p" ] || continue
  patch -d "$src" -p1 --forward --quiet <"$p"
done
echo "$src"
