#!/bin/sh
# Builds and runs the benchmarks. Takes about 12 minutes (the slowest
# countdown level alone is 20 x 16.4 s); --quick shortens every run.
set -e
. "$(dirname "$0")/../tools/common.sh"
cd "$top"
sh tools/deps.sh
need xvfb xauth
cmake --preset bench
cmake --build --preset bench -j"$(nproc)"
b=build-bench/bench
quick=""
questions=20
if [ "$1" = "--quick" ]; then quick="--quick"; questions=3; fi

echo "== window start-up, memory and idle CPU (Xvfb)"
xvfb-run -a -s "-screen 0 1280x800x24" "$b/bench_startup" $quick
echo "== idle with a pasted megabyte in a field"
QT_QPA_PLATFORM=offscreen "$b/bench_long_text" $quick
echo "== one answer check"
"$b/bench_check"
echo "== countdown time-outs, real timer ($questions questions per level, levels side by side)"
for level in 1 2 3 4; do "$b/bench_countdown" "$level" "$questions" & done
wait
if [ -f build-windows/zarvendi.exe ]; then
  echo "== Windows, under Wine"
  sh bench/windows.sh $quick
else
  echo "== Windows: no build here (sh tools/windows.sh makes one)"
fi
if [ -f dist/web/index.html ]; then
  echo "== the web page, in headless Chromium"
  sh bench/web.sh $quick
else
  echo "== web: no build here (sh tools/web.sh makes one)"
fi
