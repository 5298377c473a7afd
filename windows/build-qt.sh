#!/bin/sh
# Builds a static Qt for 64-bit Windows from Debian's own qt6-base source,
# once per machine: the result is kept under $ZARVENDI_QT_CACHE, keyed by the
# recipe (source version, compiler, options, toolchain, patches), and reused
# while the key matches. Prints the prefix of the Qt to use on its last line.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cache=${ZARVENDI_QT_CACHE:-/var/cache/zarvendi-qt}
export DEBIAN_FRONTEND=noninteractive

apt-get install -y -qq --no-install-recommends cmake ninja-build dpkg-dev \
  g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools >/dev/null

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
key=$( { echo "$version"; x86_64-w64-mingw32-g++-posix -dumpfullversion;
         cat "$here/qt.options" "$here/mingw-toolchain.cmake";
         cat "$here"/qt-patches/*.patch 2>/dev/null || true; } | sha256sum | cut -c1-16)
prefix=$cache/qt-$key
if [ -f "$prefix/.complete" ]; then
  echo "Qt for Windows: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

echo "Qt for Windows: building $version into $prefix (about 30 minutes on two cores)" >&2
start=$(date +%s)
work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work"

src=$(sh "$here/../tools/qt-source.sh" "$work" "$version" "$here/qt-patches")

# shellcheck disable=SC2046 # one option a line, none with blanks
cmake -G Ninja -S "$src" -B "$work/build" -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  $(grep -v '^#' "$here/qt.options") >"$work/configure.log" 2>&1 \
  || { tail -n 60 "$work/configure.log" >&2; exit 1; }
echo "Qt for Windows: configured in $(( $(date +%s) - start )) s" >&2
cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 \
  || { grep -B5 -A20 -m3 'error' "$work/build.log" >&2 || tail -n 60 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
touch "$prefix/.complete"
rm -rf "$work"
# Older recipes' builds only take room.
find "$cache" -mindepth 1 -maxdepth 1 ! -name "qt-$key" -exec rm -rf {} +
echo "Qt for Windows: built in $(( $(date +%s) - start )) s" >&2
echo "$prefix"
