#!/bin/sh
# Builds a static Qt from Debian's own qt6-base source for one of the
# platforms we ship to: `sh tools/build-qt.sh windows` or `... web`. The
# recipe is that platform's folder: qt.options (one CMake option a line),
# qt-patches/ (one patch a file, the why on its first line) and its toolchain
# (windows/mingw-toolchain.cmake; web/emsdk.sh, a stand-in emsdk over Debian's
# emscripten, single-threaded). The build is kept under a cache folder, keyed
# by the recipe and the tools, and reused while the key matches. Prints the
# prefix of the Qt to use on its last line; for the browser, $prefix/emsdk is
# the folder to set as EMSDK when building against it.
set -e
. "$(dirname "$0")/common.sh"
platform=$1
recipe=$top/$platform
case $platform in
windows)
  label="Qt for Windows"
  cache=${ZARVENDI_QT_CACHE:-/var/cache/zarvendi-qt}
  need cmake ninja-build dpkg-dev g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools
  tools="g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev"
  toolchain_recipe=$recipe/mingw-toolchain.cmake
  toolchain() { echo "$recipe/mingw-toolchain.cmake"; }
  ;;
web)
  label="Qt for WebAssembly"
  cache=${ZARVENDI_QT_WEB_CACHE:-/var/cache/zarvendi-qt-web}
  . "$recipe/env.sh"
  need cmake ninja-build dpkg-dev emscripten qt6-base-dev qt6-base-dev-tools
  tools="emscripten clang-14 lld-14 llvm-14 binaryen"
  toolchain_recipe=$recipe/emsdk.sh
  # Qt's toolchain file for programs reads the emsdk's own config to find
  # emscripten below it.
  toolchain() {
    sh "$recipe/emsdk.sh" "$prefix/emsdk"
    echo "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'" >"$prefix/emsdk/.emscripten"
    echo "$prefix/emsdk/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake"
  }
  ;;
*)
  echo "usage: sh tools/build-qt.sh windows|web" >&2
  exit 2
  ;;
esac

# The key is everything that shapes Qt's bytes: the source's version, the
# versions of the tools that build it, the recipe, and these scripts (which
# set the date written into Qt's resources); so no build made by an older
# rule is ever reused.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# shellcheck disable=SC2086 # a list of package names
key=$( { echo "$version"; dpkg-query -W $tools cmake qt6-base-dev-tools;
         cat "$recipe/qt.options" "$toolchain_recipe" "$top/tools/build-qt.sh" "$top/tools/qt-source.sh";
         cat "$recipe"/qt-patches/*.patch 2>/dev/null || true; } | sha256sum | cut -c1-16)
# Qt writes the folders it is built and installed in into what it builds (its
# prefix; a source file's name in a message), and so into our program: they
# are named alike on every machine, whatever the key, which is kept in the
# mark of a finished build instead.
prefix=$cache/qt
work=$cache/work
if [ "$(cat "$prefix/.complete" 2>/dev/null)" = "$key" ]; then
  toolchain >/dev/null
  echo "$label: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

echo "$label: building $version into $prefix (20 to 40 minutes on two cores)" >&2
start=$(date +%s)
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
toolchain_file=$(toolchain)
src=$(sh "$top/tools/qt-source.sh" "$work" "$version" "$recipe/qt-patches")
# Qt's resource compiler writes SOURCE_DATE_EPOCH into every resource of Qt's
# own: it is the source package's date, not the date of the commit of ours
# that happens to build Qt first on a machine, so every machine's Qt for a
# recipe is the same bytes.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$src/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH

# shellcheck disable=SC2046 # one option a line, none with blanks
cmake -G Ninja -S "$src" -B "$work/build" -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  $(grep -v '^#' "$recipe/qt.options") >"$work/configure.log" 2>&1 \
  || { tail -n 60 "$work/configure.log" >&2; exit 1; }
echo "$label: configured in $(( $(date +%s) - start )) s" >&2
cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 \
  || { grep -B5 -A20 -m3 'error' "$work/build.log" >&2 || tail -n 60 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
echo "$key" >"$prefix/.complete"
rm -rf "$work"
# Builds by older recipes or rules only take room.
find "$cache" -mindepth 1 -maxdepth 1 ! -name qt -exec rm -rf {} +
echo "$label: built in $(( $(date +%s) - start )) s" >&2
echo "$prefix"
