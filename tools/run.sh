#!/bin/sh
# Installs what is needed, builds the program and starts it.
set -e
cd "$(dirname "$0")/.."
sh tools/deps.sh
# Native on a Wayland desktop as well as on X11.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends qt6-wayland >/dev/null
# The everyday build (CMakePresets.json), the tests' as well: tools/test.sh
# goes on in the same folder.
cmake --preset everyday
cmake --build --preset everyday -j"$(nproc)" --target zarvendi
exec ./build/app/zarvendi
