#!/bin/sh
# Builds the Windows program on Debian, runs its tests under Wine and packages
# it. Leaves dist/zarvendi.exe (one self-contained 64-bit executable),
# dist/zarvendi-<version>-setup.exe (its installer) and
# dist/zarvendi-<version>-x64.msi (its Windows Installer package, for schools
# that deploy centrally). The static Qt it links is built once per machine
# (windows/build-qt.sh) and reused after.
# ZARVENDI_DIST_ONLY=1 builds only what ships, with no test or check: a
# second build for comparing bytes.
set -e
cd "$(dirname "$0")/.."
top=$(pwd)
export DEBIAN_FRONTEND=noninteractive
# Every time written into what we ship is the last commit's, not the clock's.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"
dist_only=${ZARVENDI_DIST_ONLY:-0}
stage_label=windows
. tools/stage.sh

sh tools/deps.sh
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 ninja-build wine wine64 nsis xvfb xauth \
  wixl msitools faketime python3 >/dev/null
stage "packages"

qt=$(sh windows/build-qt.sh | tail -n 1)
stage "Qt for Windows"

build=build-windows # the windows preset's (CMakePresets.json), which finds Qt here
export ZARVENDI_WINDOWS_QT="$qt"
cmake --preset windows >/dev/null
if [ "$dist_only" = 1 ]; then
  cmake --build --preset windows-program --parallel "$(nproc)"
else
  cmake --build --preset windows --parallel "$(nproc)"
fi
exe=$build/zarvendi.exe # Qt puts the Windows programs at the top of the build
# Self-contained: it may import only what Windows itself ships.
foreign=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' \
  | grep -viE '^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|imm32|winmm|ws2_32|uxtheme|dwmapi|version|shlwapi|shcore|setupapi|netapi32|userenv|wtsapi32|mpr|authz|d3d9|d3d11|dxgi|dwrite|msvcrt|api-ms-win-[a-z0-9-]+|ntdll|rpcrt4|bcrypt|crypt32|secur32|comctl32|opengl32)\.dll$' || true)
if [ -n "$foreign" ]; then
  echo "zarvendi.exe needs DLLs that Windows does not ship: $foreign"
  exit 1
fi
stage "build"

if [ "$dist_only" != 1 ]; then
  # One Wine prefix for the run, its server kept up from the first test to
  # the last; Wine draws its windows on a private X server. The offscreen
  # platform finds its fonts in a folder, not in Windows: Wine's own.
  export WINEPREFIX="$top/$build/wine" WINEDEBUG=-all
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
    set -e
    wineserver -p
    wineboot -i >/dev/null 2>&1
    status=0
    ctest --preset windows || status=$?
    wineserver -k || true
    exit $status'
  stage "tests under Wine"
fi

version=$(sed -n 's/^project(zarvendi VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p dist
cp "$exe" dist/zarvendi.exe
size_kb=$(( $(stat -c %s dist/zarvendi.exe) / 1024 ))
makensis -V2 -DVERSION="$version" -DEXE="$top/dist/zarvendi.exe" -DLICENSE="$top/COPYING" \
  -DICON="$top/resources/zarvendi.ico" -DSIZE_KB="$size_kb" \
  -DOUTFILE="$top/dist/zarvendi-$version-setup.exe" windows/installer.nsi
stage "installer"

msi=dist/zarvendi-$version-x64.msi
sh windows/msi.sh dist/zarvendi.exe "$version" "$msi"
stage "MSI"
sh tools/sums.sh
[ "$dist_only" = 1 ] && exit 0

# A school's silent roll-out, there and back.
xvfb-run -a sh windows/installer-check.sh "dist/zarvendi-$version-setup.exe"
stage "silent install and uninstall under Wine"

# The MSI's tables, a second build, and roll-outs with upgrade, refused
# downgrade and uninstall.
xvfb-run -a sh windows/msi-check.sh "$msi" dist/zarvendi.exe
stage "MSI checks under Wine"
ls -l dist
