#!/bin/sh
# Stamps the page in DIR as one build: the .wasm's size into page.js, and
# sw.js written from web/sw.js with every file's SHA-256 and, as the name
# of its store, a digest of them all, so that a new build replaces the old
# one whole in every browser that kept it. Every file in DIR but sw.js and
# the compressed twins belongs to the build.
#     stamp.sh DIR
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$1"
sed -i "s/@WASM_BYTES@/$(stat -c %s zarvendi.wasm)/" page.js
files=$(find . -maxdepth 1 -type f ! -name sw.js ! -name '*.br' ! -name '*.gz' | sed 's|^\./||' | LC_ALL=C sort)
json=$(for f in $files; do printf '"%s": "%s"\n' "$f" "$(sha256sum <"$f" | cut -c1-64)"; done | paste -sd, | sed 's/,/, /g')
version=$(printf '%s\n' "$json" | sha256sum | cut -c1-16)
sed -e "s/@VERSION@/$version/" -e "s/@FILES@/{$json}/" "$here/sw.js" >sw.js
