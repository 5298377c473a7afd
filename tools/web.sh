#!/bin/sh
# Builds the program as a web page with Qt for WebAssembly (web/dist.sh), then
# checks it in Chromium, Firefox and WebKit (tests/web/check.sh).
set -e
cd "$(dirname "$0")/.."
sh web/dist.sh
sh tests/web/check.sh
ls -l dist/web
