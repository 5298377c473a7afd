#!/bin/sh
# Builds what ships for Windows, with no test: dist/zarvendi.exe (one
# self-contained 64-bit executable), dist/zarvendi-<version>-setup.exe (its
# installer) and dist/zarvendi-<version>-x64.msi (its Windows Installer
# package, for schools that deploy centrally). The static Qt it links is built
# once per machine (tools/build-qt.sh windows) and reused after.
set -e
# shellcheck source=tools/common.sh
. "$(dirname "$0")/../tools/common.sh"
cd "$top"
stage_label="windows dist"

sh tools/deps.sh
need g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 ninja-build nsis wixl msitools faketime
stage "packages"

static_qt windows
stage "Qt for Windows"

build_with_qt windows windows-program
exe=build-windows/zarvendi.exe # Qt puts the Windows programs at the top of the build
# Self-contained: it may import only what Windows itself ships.
foreign=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' \
  | grep -viE '^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|imm32|winmm|ws2_32|uxtheme|dwmapi|version|shlwapi|shcore|setupapi|netapi32|userenv|wtsapi32|mpr|authz|d3d9|d3d11|dxgi|dwrite|msvcrt|api-ms-win-[a-z0-9-]+|ntdll|rpcrt4|bcrypt|crypt32|secur32|comctl32|opengl32)\.dll$' || true)
if [ -n "$foreign" ]; then
  echo "zarvendi.exe needs DLLs that Windows does not ship: $foreign"
  exit 1
fi
stage "build"

version=$(sed -n 's/^project(zarvendi VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p dist
cp "$exe" dist/zarvendi.exe
size_kb=$(( $(stat -c %s dist/zarvendi.exe) / 1024 ))
makensis -V2 -DVERSION="$version" -DEXE="$top/dist/zarvendi.exe" -DLICENSE="$top/COPYING" \
  -DICON="$top/resources/zarvendi.ico" -DSIZE_KB="$size_kb" \
  -DOUTFILE="$top/dist/zarvendi-$version-setup.exe" windows/installer.nsi
stage "installer"

sh windows/msi.sh dist/zarvendi.exe "$version" "dist/zarvendi-$version-x64.msi"
sh tools/sums.sh
stage "MSI"
