#!/bin/sh
# Checks what windows/dist.sh left: builds the test suites and runs them under
# Wine with ctest --preset windows, what a screen reader gets from the real
# program (uia-check.py, driven by xdotool) and a school's silent
# roll-outs of the installer and of the MSI, there and back, among them.
set -e
top=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tools/common.sh
. "$top/tools/common.sh"
cd "$top"
stage_label="windows check"
need wine wine64 xvfb xauth python3 xdotool
static_qt windows
version=$(sed -n 's/^project(zarvendi VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -f "dist/zarvendi-$version-x64.msi" ] || { echo "no Windows build: run sh windows/dist.sh first"; exit 1; }
cmake --build --preset windows --parallel "$(nproc)"
stage "test suites built"

# One Wine prefix for the run, its server kept up from the first test to
# the last; Wine draws its windows on a private X server. The offscreen
# platform finds its fonts in a folder, not in Windows: Wine's own. No
# address randomisation for anything Wine starts, the roll-outs' and
# wineboot's included (windows/wine-run.sh says why).
export WINEPREFIX="$top/build-windows/wine" WINEDEBUG=-all
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
setarch -R xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
  set -e
  wineserver -p
  wineboot -i >/dev/null 2>&1
  status=0
  ctest --preset windows || status=$?
  wineserver -k || true
  exit $status'
stage "tests under Wine, the installer's and the MSI's roll-outs among them"
