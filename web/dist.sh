#!/bin/sh
# Builds what ships for the browser, with no check: dist/web/ holds
# index.html, the .js and .wasm with .br and .gz twins, a web app manifest,
# icons and a service worker, each file but index.html, the manifest and
# sw.js named by its content (web/stamp.sh). Serve the folder from any static web server.
# The static Qt for WebAssembly it links is built once per machine
# (tools/build-qt.sh web) and reused after.
set -e
# shellcheck source=tools/common.sh
. "$(dirname "$0")/../tools/common.sh"
cd "$top"
stage_label="web dist"

refresh_package_lists
need cmake ninja-build emscripten binaryen brotli gzip fonts-wine fonttools terser qt6-base-dev qt6-base-dev-tools ca-certificates
stage "packages"

static_qt web
stage "Qt for WebAssembly"

. web/env.sh
export EMSDK="$qt/emsdk"
build_with_qt web web
stage "build"

out=dist/web
rm -rf "$out"
mkdir -p "$out"
cp build-web/app/zarvendi.js build-web/app/zarvendi.wasm web/index.html web/manifest.webmanifest web/icon-192.png \
  web/icon-512.png "$out/"
# The page's scripts and style with what they share with the program filled
# in from its one declaration (web/protocol.cmake).
cmake -DPROTOCOL=web/protocol.json -DSOURCES="web/page.css;web/page.js;web/mirror.js;web/touch.js" -DOUT="$out" \
  -P web/protocol.cmake
# Smaller still, as every pupil fetches it: the optimiser run again on the
# program until it gains no more, with what emcc's own run assumes (its
# features, the memory below the data unused and zero-filled); and the
# glue's names shortened (Debian's terser, with Node.js finding Debian's
# libraries through NODE_PATH).
wasm-opt -Oz --converge --low-memory-unused --zero-filled-memory --mvp-features --enable-mutable-globals \
  "$out/zarvendi.wasm" -o "$out/zarvendi.wasm"
NODE_PATH=/usr/share/nodejs terser "$out/zarvendi.js" --compress --mangle --output "$out/zarvendi.js"
# Named by their content, with their compressed twins.
sh web/stamp.sh "$out"
sh tools/sums.sh
stage "page"
