#!/bin/sh
# Installs what is needed, builds the program and its tests, and runs them:
# once as built for use, once under AddressSanitizer and UBSan.
set -e
cd "$(dirname "$0")/.."
sh tools/deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Every time written into what we ship is the last commit's, not the clock's.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"

# BUILD_TESTING set, not left to the cache: tools/run.sh may have turned it
# off in the same folder. A run that finds no test fails.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error

# Leak reports are off: the font and platform libraries keep caches for the
# life of the process, which LeakSanitizer counts as leaks.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DZARVENDI_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-sanitize --output-on-failure --no-tests=error
sh tools/package-check.sh build
