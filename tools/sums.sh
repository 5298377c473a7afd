#!/bin/sh
# Writes dist/SHA256SUMS anew: one line for every file we ship from dist/,
# in a fixed order, so a rebuild elsewhere can be compared line for line.
set -e
cd "$(dirname "$0")/../dist"
find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort \
  | while IFS= read -r f; do sha256sum "$f"; done >SHA256SUMS
