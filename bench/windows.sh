#!/bin/sh
# The Windows figures, under Wine on a private X server: the size of
# zarvendi.exe, and start to first frame and peak memory of the program's
# window against a bare static-Qt window of the same widgets, run by turns.
# Needs the Windows build (sh tools/windows.sh). Takes --quick.
set -e
cd "$(dirname "$0")/.."
build=build-windows
[ -f "$build/zarvendi.exe" ] || { echo "no Windows build: run sh tools/windows.sh first"; exit 1; }
cmake --build "$build" --target probe_real probe_bare >/dev/null
runs=21
[ "$1" = "--quick" ] && runs=5
export WINEPREFIX="$(pwd)/$build/wine" WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
out=$(mktemp -d)
xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
  wineserver -p; wineboot -i >/dev/null 2>&1
  wine "$0/probe_real.exe" >/dev/null; wine "$0/probe_bare.exe" >/dev/null # warm the caches
  i=0
  while [ $i -lt "$1" ]; do
    # as the program runs under Wine: with the FreeType font engine
    WINEQT_QPA_PLATFORM=windows:fontengine=freetype wine "$0/probe_real.exe" | tr -d "\r" >>"$2/real"
    wine "$0/probe_bare.exe" | tr -d "\r" >>"$2/bare"
    i=$((i + 1))
  done
  wineserver -k' "$build" "$runs" "$out"

median() { # field of a file's lines starting with a key, median, divided
  grep "^$2 " "$1" | awk '{print $2}' | sort -n | awk -v d="$3" '{v[NR]=$1} END {printf "%.1f", v[int((NR+1)/2)]/d}'
}
verdict() {
  awk -v w="$1" -v a="$2" -v b="$3" -v u="$4" -v t="$5" 'BEGIN {
    r = a / b; printf "%-28s ours %8.1f %-2s  bare %8.1f %-2s  ratio %.3f (target <= %.2f) %s\n", w, a, u, b, u, r, t, (r <= t ? "ok" : "OVER") }'
}
echo "zarvendi.exe: $(stat -c %s "$build/zarvendi.exe") bytes"
echo "median of $runs alternating runs under Wine"
verdict "start to first frame" "$(median "$out/real" start_to_frame_ns 1000000)" \
  "$(median "$out/bare" start_to_frame_ns 1000000)" ms 1.15
verdict "peak working set" "$(median "$out/real" peak_rss_kb 1024)" "$(median "$out/bare" peak_rss_kb 1024)" MB 1.15
rm -rf "$out"
