#!/bin/sh
# Builds the program as a web page with Qt for WebAssembly, runs its browser
# checks (Chromium, then Firefox and WebKit) and leaves dist/web/: index.html,
# the .js and .wasm with .br and .gz twins, a web app manifest, icons and a
# service worker. Serve the folder
# from any static web server. The static Qt it links is built once per
# machine (web/build-qt.sh) and reused after. ZARVENDI_DIST_ONLY=1 builds
# only what ships, with no check: a second build for comparing bytes.
set -e
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
# Every time written into what we ship is the last commit's, not the clock's.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"
dist_only=${ZARVENDI_DIST_ONLY:-0}
stage_label=web
. tools/stage.sh

apt-get -o DPkg::Lock::Timeout=600 update -qq
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
  cmake ninja-build emscripten brotli gzip fonts-wine chromium python3-websocket \
  qt6-base-dev qt6-base-dev-tools ca-certificates >/dev/null
stage "packages"

qt=$(sh web/build-qt.sh | tail -n 1)
stage "Qt for WebAssembly"

. web/env.sh
export EMSDK="$qt/emsdk"
build=build-web # the web preset's (CMakePresets.json), which finds Qt here
export ZARVENDI_WEB_QT="$qt"
cmake --preset web >/dev/null
cmake --build --preset web --parallel "$(nproc)"
stage "build"

out=dist/web
rm -rf "$out"
mkdir -p "$out"
cp "$build/app/zarvendi.js" "$build/app/zarvendi.wasm" web/manifest.webmanifest \
  web/icon-192.png web/icon-512.png "$out/"
sed "s/@WASM_BYTES@/$(stat -c %s "$out/zarvendi.wasm")/" web/index.html >"$out/index.html"
# The service worker's store is named after what it stores, so a new build
# replaces the old one in every browser that had it.
version=$(cd "$out" && cat index.html zarvendi.js zarvendi.wasm manifest.webmanifest icon-192.png icon-512.png \
  | sha256sum | cut -c1-16)
sed "s/@VERSION@/$version/" web/sw.js >"$out/sw.js"
# Twins for servers that send files compressed; no names or times inside.
for f in index.html zarvendi.js zarvendi.wasm manifest.webmanifest sw.js; do
  gzip -9n -c "$out/$f" >"$out/$f.gz"
  brotli -q 11 -c "$out/$f" >"$out/$f.br"
done
sh tools/sums.sh
stage "page"
[ "$dist_only" = 1 ] && exit 0

# Debian's python3, where python3-websocket and python3-gi are installed.
/usr/bin/python3 web/browser-check.py "$out"
stage "browser checks"

# Firefox and WebKit (Safari's engine) as real windows on a virtual screen.
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
  firefox-esr gir1.2-webkit2-4.1 python3-gi xvfb xdotool x11-apps netpbm \
  libgl1-mesa-dri >/dev/null
stage "packages for Firefox and WebKit"
/usr/bin/python3 web/engines-check.py "$out"
stage "Firefox and WebKit checks"
ls -l "$out"
