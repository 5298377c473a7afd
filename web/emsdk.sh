#!/bin/sh
# Makes a stand-in emsdk folder at $1 over Debian's emscripten: Qt's CMake
# looks for $EMSDK/upstream/emscripten with emcc and the CMake toolchain in it.
set -e
root=$1/upstream/emscripten
rm -rf "$1"
mkdir -p "$root"
for f in /usr/share/emscripten/* /usr/share/emscripten/.emscripten; do
  ln -s "$f" "$root/$(basename "$f")"
done
# Debian's wrappers find their .py by the name they are called by.
for t in emcc em++ emar emranlib emcmake emconfigure emmake em-config; do
  [ -e "/usr/bin/$t" ] && ln -s "/usr/bin/$t" "$root/$t"
done
