#!/bin/sh
# Installs what is needed, builds the program and starts it.
set -e
. "$(dirname "$0")/common.sh"
cd "$top"
# Native on a Wayland desktop as well as on X11: deps.sh installs Qt's
# Wayland plugin.
sh tools/deps.sh
# The everyday build (CMakePresets.json), the tests' as well: tools/test.sh
# goes on in the same folder.
cmake --preset everyday
cmake --build --preset everyday -j"$(nproc)" --target zarvendi
exec ./build/app/zarvendi
