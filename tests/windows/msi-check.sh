#!/bin/sh
# Checks the Windows Installer package: sh tests/windows/msi-check.sh MSI EXE
# First its tables and contents, and that a second build in another folder at
# another time gives the same bytes. Then, under Wine, a school's silent
# roll-out twice, once into Program Files and once into a folder given with
# INSTALLDIR=: an older version installed first, the upgrade to this one
# leaving one entry in Add/Remove Programs, this one refusing to be replaced by
# the older, and the silent uninstall leaving nothing behind.
set -e
msi=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
exe=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
top=$(cd "$(dirname "$0")/../.." && pwd)
# Never to change: it ties every version of the product together.
upgrade_code='{F8D18878-EEA0-4A3B-BA57-F90275FC9A46}'
older=0.0.1 # below every real version
work=$(mktemp -d)
trap 'if [ -d "$work/wine" ]; then WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true; fi; rm -rf "$work"' EXIT
fail() { echo "msi check: $*"; exit 1; }

# One row of a table, tab-separated, found by its first column.
row() { msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4 | awk -F '\t' -v k="$3" '$1 == k'; }
col() { row "$1" "$2" "$3" | cut -f "$4"; }
seq_of() { col "$1" InstallExecuteSequence "$2" 3; }
in_order() { # MSI ACTION... : each action runs before the next
  m=$1; shift
  prev=; prev_n=0
  for a in "$@"; do
    n=$(seq_of "$m" "$a")
    [ -n "$n" ] || fail "$m: $a is not in InstallExecuteSequence"
    [ "$n" -gt "$prev_n" ] || fail "$m: $a ($n) does not run after $prev ($prev_n)"
    prev=$a; prev_n=$n
  done
}

tables() { # MSI VERSION
  m=$1; v=$2
  info=$(msiinfo suminfo "$m")
  echo "$info" | grep -qx 'Template: x64;1033' || fail "$m: not a 64-bit package"
  echo "$info" | grep -q '^Revision number (UUID): {00000000-' && fail "$m: no package code"
  # wixl stores a non-ASCII string as an empty one: every string must be
  # ASCII, and every property, which is never empty by design, present.
  rm -rf "$work/dump"
  mkdir "$work/dump"
  (cd "$work/dump" && msidump -d . -t "$m" >/dev/null) # it writes the streams where it runs
  if LC_ALL=C grep -l "[^ -~	$(printf '\r')]" "$work/dump"/*.idt; then
    fail "$m: strings that are not ASCII"
  fi
  empty=$(msiinfo export "$m" Property | tr -d '\r' | tail -n +4 | awk -F '\t' '$2 == "" { print $1 }')
  [ -z "$empty" ] || fail "$m: empty properties: $empty"
  for pair in "ProductName=Zarvendi" "Manufacturer=Zarvendi developers" "ProductVersion=$v" \
      "UpgradeCode=$upgrade_code" "ALLUSERS=1" "ARPPRODUCTICON=zarvendi.ico" \
      "ARPHELPLINK=https://zarvendi.example.org"; do
    [ "$(col "$m" Property "${pair%%=*}" 2)" = "${pair#*=}" ] || fail "$m: property ${pair%%=*} is not ${pair#*=}"
  done
  col "$m" Property SecureCustomProperties 2 | grep -q '^INSTALLDIR;REMEMBEREDDIR;' \
    || fail "$m: INSTALLDIR is not a secure property"
  # A plain shortcut names its target; an advertised one names a feature
  # and starts the program only through Windows Installer.
  [ "$(col "$m" Shortcut StartMenu 3)" = Zarvendi ] || fail "$m: the shortcut has no name"
  target=$(col "$m" Shortcut StartMenu 5)
  [ "$target" = '[INSTALLDIR]zarvendi.exe' ] || fail "$m: the shortcut's target is '$target'"
  [ "$(col "$m" File zarvendi.exe 5)" = "$file_version" ] || fail "$m: the File table has not the program's version"
  [ -n "$(row "$m" File COPYING.txt)" ] || fail "$m: no licence file"
  [ "$(col "$m" Directory INSTALLDIR 2)" = ProgramFiles64Folder ] || fail "$m: INSTALLDIR not under 64-bit Program Files"
  msiinfo export "$m" Component | tr -d '\r' | tail -n +4 | awk -F '\t' 'int($4 / 256) % 2 == 0 { bad = 1 } END { exit bad }' \
    || fail "$m: a component that is not 64-bit"
  [ "$(col "$m" LaunchCondition 'NOT WIX_DOWNGRADE_DETECTED' 2)" != "" ] || fail "$m: no refusal of a downgrade"
  upgrades=$(msiinfo export "$m" Upgrade | tr -d '\r' | tail -n +4)
  echo "$upgrades" | grep -q "^$upgrade_code		$v		1		WIX_UPGRADE_DETECTED$" || fail "$m: finds no older version"
  echo "$upgrades" | grep -q "^$upgrade_code	$v			2		WIX_DOWNGRADE_DETECTED$" || fail "$m: finds no newer version"
  in_order "$m" FindRelatedProducts AppSearch UseRememberedDir LaunchConditions CostFinalize SetArpInstallLocation \
    InstallValidate RemoveExistingProducts InstallInitialize InstallFiles RegisterProduct InstallFinalize
  [ "$(col "$m" InstallExecuteSequence UseRememberedDir 2)" = 'REMEMBEREDDIR AND NOT INSTALLDIR' ] \
    || fail "$m: the remembered folder would override INSTALLDIR="
}

file_version=$(x86_64-w64-mingw32-windres -i "$exe" -J coff -O rc \
  | sed -n 's/^ *FILEVERSION *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1.\2.\3.\4/p')
version=$(col "$msi" Property ProductVersion 2)
product_code=$(col "$msi" Property ProductCode 2)
tables "$msi" "$version"
msiextract -C "$work/files" "$msi" >/dev/null
cmp "$work/files/Zarvendi/zarvendi.exe" "$exe" || fail "the package does not hold $exe"
cmp "$work/files/Zarvendi/COPYING.txt" "$top/COPYING" || fail "the package does not hold the licence"
echo "msi check: tables and contents as they should be"

# The same inputs in another folder, with other file dates, a moment later.
mkdir "$work/again"
cp "$exe" "$work/again/zarvendi.exe"
sleep 1
(cd "$work/again" && sh "$top/windows/msi.sh" zarvendi.exe "$version" again.msi)
cmp "$msi" "$work/again/again.msi" || fail "a second build gives other bytes"
echo "msi check: a second build gives the same bytes"

sh "$top/windows/msi.sh" "$exe" "$older" "$work/older.msi"
tables "$work/older.msi" "$older"
older_code=$(col "$work/older.msi" Property ProductCode 2)
[ "$older_code" != "$product_code" ] || fail "version $older has the same ProductCode"

# Wine puts the shortcut into the user's Start menu, not all users' as
# Windows does: the check looks in both. winemenubuilder would mirror it
# into this machine's own menus.
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w
unix() { echo "$WINEPREFIX/drive_c/$(echo "${1#C:\\}" | tr '\\' /)"; }
# On a busy machine a query now and then reads nothing (seen once in CI, for
# one value of four): an empty answer is asked again.
reg() {
  for _ in 1 2 3; do
    value=$(wine reg query "$1" /v "$2" /reg:64 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p")
    [ -z "$value" ] || break
    wineserver -w
  done
  echo "$value"
}
entries() { wine reg query "$uninstall" /s /reg:64 2>/dev/null | tr -d '\r' | grep -c '^ *DisplayName *REG_SZ *Zarvendi$' || true; }
packed() { # a GUID as Windows Installer's registry keys spell it
  echo "$1" | tr -d '{}-' | awk '{
    for (i = 8; i >= 1; i--) p = p substr($0, i, 1)
    for (i = 12; i >= 9; i--) p = p substr($0, i, 1)
    for (i = 16; i >= 13; i--) p = p substr($0, i, 1)
    for (i = 17; i <= 31; i += 2) p = p substr($0, i + 1, 1) substr($0, i, 1)
    print p }'
}
shortcuts() { find "$WINEPREFIX/drive_c/users" "$WINEPREFIX/drive_c/ProgramData" -name Zarvendi.lnk; }
msiexec() { wine msiexec "$@"; s=$?; wineserver -w; return $s; }

installed() { # WINDOWS-FOLDER: this version there, whole, with one entry
  here=$(unix "$1")
  cmp "$here/zarvendi.exe" "$exe" || fail "no program in $1"
  cmp "$here/COPYING.txt" "$top/COPYING" || fail "no licence in $1"
  [ "$(entries)" = 1 ] || fail "$(entries) entries in Add/Remove Programs"
  key="$uninstall\\$product_code"
  for pair in "DisplayName=Zarvendi" "DisplayVersion=$version" "Publisher=Zarvendi developers" \
      "HelpLink=https://zarvendi.example.org" "InstallLocation=$1\\"; do
    [ "$(reg "$key" "${pair%%=*}")" = "${pair#*=}" ] || fail "Add/Remove Programs: ${pair%%=*} is not ${pair#*=}"
  done
  icon=$(reg "HKLM\\Software\\Classes\\Installer\\Products\\$(packed "$product_code")" ProductIcon)
  [ -f "$(unix "$icon")" ] || fail "Add/Remove Programs has no icon"
  ! wine reg query 'HKLM\Software\Zarvendi' /reg:32 >/dev/null 2>&1 || fail "registry entries in the 32-bit view"
  lnk=$(shortcuts)
  [ "$(echo "$lnk" | grep -c .)" = 1 ] || fail "shortcuts: $lnk"
  # Wine writes an advertised shortcut as a plain one too: the Shortcut
  # table, checked above, is what tells them apart.
  strings -a "$lnk" | grep -qxF "$1\\zarvendi.exe" || fail "the shortcut does not lead to $1\\zarvendi.exe"
}

gone() { # WINDOWS-FOLDER
  [ ! -e "$(unix "$1")" ] || fail "$1 left after uninstall"
  [ -z "$(shortcuts)" ] || fail "shortcut left after uninstall"
  [ "$(entries)" = 0 ] || fail "entry left in Add/Remove Programs"
  ! wine reg query 'HKLM\Software\Zarvendi' /reg:64 >/dev/null 2>&1 || fail "HKLM\\Software\\Zarvendi left"
  ! wine reg query "HKLM\\Software\\Classes\\Installer\\Products\\$(packed "$product_code")" /reg:64 >/dev/null 2>&1 \
    || fail "Windows Installer still knows the product"
}

rollout() { # WINDOWS-FOLDER [INSTALLDIR=...]
  dir=$1; shift
  msiexec /i "$work/older.msi" /qn "$@" || fail "version $older does not install"
  [ "$(reg "$uninstall\\$older_code" DisplayVersion)" = "$older" ] || fail "version $older has no entry"
  # No INSTALLDIR= here: the upgrade finds the folder by itself.
  msiexec /i "$msi" /qn || fail "the upgrade to $version failed"
  installed "$dir"
  ! wine reg query "$uninstall\\$older_code" /reg:64 >/dev/null 2>&1 || fail "the upgrade left version $older"
  echo "msi check: $version replaced $older in $dir silently"
  # Refused by the rule for newer versions, with Windows Installer's fatal
  # error 1603 (of which a Unix exit status keeps the low byte).
  status=0
  msiexec /i "$work/older.msi" /qn '/l*v' "$work/downgrade.log" "$@" || status=$?
  [ "$status" = $((1603 % 256)) ] || fail "version $older over $version: exit status $status"
  tr -d '\r' < "$work/downgrade.log" | grep -qx "Property(S): WIX_DOWNGRADE_DETECTED = $product_code" \
    || fail "version $older over $version: refused, but not as a downgrade"
  installed "$dir"
  echo "msi check: $older refused over $version"
}

rollout 'C:\Program Files\Zarvendi'
msiexec /x "$msi" /qn || fail "uninstall failed"
gone 'C:\Program Files\Zarvendi'
echo "msi check: uninstalled silently"

rollout 'C:\School\Zarvendi' 'INSTALLDIR=C:\School\Zarvendi'
[ ! -e "$(unix 'C:\Program Files\Zarvendi')" ] || fail "files in Program Files despite INSTALLDIR="
msiexec /x "$product_code" /qn || fail "uninstall by product code failed"
gone 'C:\School\Zarvendi'
echo "msi check: uninstalled silently by product code"
