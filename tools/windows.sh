#!/bin/sh
# Builds the Windows program on Debian and packages it (windows/dist.sh),
# then runs its tests and installer checks under Wine (tests/windows/check.sh).
set -e
cd "$(dirname "$0")/.."
sh windows/dist.sh
sh tests/windows/check.sh
ls -l dist
