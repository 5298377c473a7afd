#!/bin/sh
# Installs the given installer silently into a fresh Wine prefix, checks the
# program, its shortcut and its Add/Remove Programs entry, then uninstalls
# silently and checks that all of it is gone. "wineserver -w" waits for
# every program of the prefix, the uninstaller's copy of itself too.
set -e
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
# A prefix of this run's own, whoever else checks beside it.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/zarvendi-installer-check.XXXXXX")
export WINEPREFIX WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wineboot -i >/dev/null 2>&1
dir="$WINEPREFIX/drive_c/Program Files/Zarvendi"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zarvendi'
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zarvendi.lnk"

wine "$setup" /S
wineserver -w
for f in "$dir/zarvendi.exe" "$dir/uninstall.exe" "$dir/COPYING.txt" "$menu"; do
  [ -f "$f" ] || { echo "installer check: $f missing after install"; exit 1; }
done
wine reg query "$key" /v UninstallString >/dev/null 2>&1 || { echo "installer check: no uninstall entry"; exit 1; }
echo "installer check: installed silently"

wine "$dir/uninstall.exe" /S
wineserver -w
[ ! -e "$dir" ] || { echo "installer check: $dir left after uninstall"; exit 1; }
[ ! -e "$menu" ] || { echo "installer check: shortcut left after uninstall"; exit 1; }
if wine reg query "$key" >/dev/null 2>&1; then echo "installer check: uninstall entry left"; exit 1; fi
echo "installer check: uninstalled silently"
