#!/bin/sh
# Installs what is needed, builds the program and starts it.
set -e
cd "$(dirname "$0")/.."
sh tools/deps.sh
# Native on a Wayland desktop as well as on X11.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends qt6-wayland >/dev/null
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build -j"$(nproc)"
exec ./build/app/zarvendi
