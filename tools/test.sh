#!/bin/sh
# Installs what is needed, builds the program and its tests, and runs them:
# once as built for use, once under AddressSanitizer and UBSan.
set -e
. "$(dirname "$0")/common.sh"
cd "$top"
sh tools/deps.sh
jobs=$(nproc)

# The builds and the tests' environment are in CMakePresets.json; a test
# run that finds no test fails.
cmake --preset everyday
cmake --build --preset everyday -j"$jobs"
ctest --preset everyday

# Leak reports are off (the sanitize test preset): the font and platform
# libraries keep caches for the life of the process, which LeakSanitizer
# counts as leaks.
cmake --preset sanitize
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize
sh tools/package-check.sh build
