#!/bin/sh
# Proves that what dist/ ships follows from the source alone: a second clone
# of the same commit, at another path, under another umask, time zone and
# locale, builds only what ships (tools/dist.sh) and must give the same
# bytes as this tree's dist/SHA256SUMS. On a difference it prints what
# differs inside the files (diffoscope) and fails.
set -e
. "$(dirname "$0")/common.sh"
cd "$top"
begin=$(date +%s)
[ -s dist/SHA256SUMS ] || { echo "repro-check: no dist/SHA256SUMS: build first"; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zarvendi-repro.XXXXXX")
other=$scratch/a/longer/path/to/another/checkout
git clone -q --no-hardlinks "$top" "$other"
(cd "$other" && umask 002 && TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8 \
  sh tools/dist.sh >"$scratch/dist.log" 2>&1) \
  || { tail -n 40 "$scratch/dist.log"; echo "repro-check: the second build failed"; exit 1; }

if cmp -s dist/SHA256SUMS "$other/dist/SHA256SUMS"; then
  echo "repro-check: $(wc -l <dist/SHA256SUMS) shipped files are the same bytes in both builds ($(( $(date +%s) - begin )) s)"
  rm -rf "$scratch"
  exit 0
fi
echo "repro-check: the two builds differ:"
diff dist/SHA256SUMS "$other/dist/SHA256SUMS" || true
need diffoscope-minimal
sed 's/^[0-9a-f]*  //' dist/SHA256SUMS | while IFS= read -r f; do
  [ -f "$other/dist/$f" ] || { echo "only in this build: $f"; continue; }
  cmp -s "dist/$f" "$other/dist/$f" && continue
  diffoscope --no-progress --text - "dist/$f" "$other/dist/$f" | head -n 300 || true
done
echo "repro-check: failed ($(( $(date +%s) - begin )) s); the second build is kept in $other"
exit 1
