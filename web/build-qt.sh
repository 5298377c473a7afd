#!/bin/sh
# Builds a static, single-threaded Qt for WebAssembly from Debian's own
# qt6-base source with Debian's emscripten, once per machine: the result is
# kept under $ZARVENDI_QT_WEB_CACHE, keyed by the recipe (source version,
# emscripten, options, patches), and reused while the key matches. Prints the
# prefix of the Qt to use on its last line; $prefix/emsdk is the stand-in
# emsdk folder to set as EMSDK when building against it.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cache=${ZARVENDI_QT_WEB_CACHE:-/var/cache/zarvendi-qt-web}
export DEBIAN_FRONTEND=noninteractive
. "$here/env.sh"

apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
  cmake ninja-build dpkg-dev emscripten qt6-base-dev qt6-base-dev-tools >/dev/null

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
key=$( { echo "$version"; dpkg-query -W -f='${Version}' emscripten;
         cat "$here/qt.options" "$here/emsdk.sh";
         cat "$here"/qt-patches/*.patch 2>/dev/null || true; } | sha256sum | cut -c1-16)
prefix=$cache/qt-$key
# Qt's toolchain file for programs reads the emsdk's own config to find
# emscripten below it.
standin() {
  echo "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'" >"$prefix/emsdk/.emscripten"
}
if [ -f "$prefix/.complete" ]; then
  standin
  echo "Qt for WebAssembly: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

echo "Qt for WebAssembly: building $version into $prefix (about 15 minutes on two cores)" >&2
start=$(date +%s)
work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work"
sh "$here/emsdk.sh" "$prefix/emsdk"
standin
export EMSDK="$prefix/emsdk"

src=$(sh "$here/../tools/qt-source.sh" "$work" "$version" "$here/qt-patches")

# shellcheck disable=SC2046 # one option a line, none with blanks
cmake -G Ninja -S "$src" -B "$work/build" -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$EMSDK/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  $(grep -v '^#' "$here/qt.options") >"$work/configure.log" 2>&1 \
  || { tail -n 60 "$work/configure.log" >&2; exit 1; }
echo "Qt for WebAssembly: configured in $(( $(date +%s) - start )) s" >&2
cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 \
  || { grep -B5 -A20 -m3 'error' "$work/build.log" >&2 || tail -n 60 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
touch "$prefix/.complete"
rm -rf "$work"
# Older recipes' builds only take room.
find "$cache" -mindepth 1 -maxdepth 1 ! -name "qt-$key" -exec rm -rf {} +
echo "Qt for WebAssembly: built in $(( $(date +%s) - start )) s" >&2
echo "$prefix"
