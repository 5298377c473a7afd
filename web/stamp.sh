#!/bin/sh
# Stamps the page in DIR as one build, anew if it was stamped before:
# - every file the page loads but its entry points (index.html, the
#   manifest and sw.js, which keep their names) named by its content,
#   STEM.<the first 16 hex digits of its SHA-256>.EXT, and every reference
#   to it (a name in double quotes) rewritten: a cache may keep an old
#   file, but never give it for a new one;
# - the .wasm's size into page.js;
# - sw.js written from web/sw.js with every file's SHA-256 and, as the name
#   of its store, a digest of them all, so that a new build replaces the old
#   one whole in every browser that kept it;
# - .br and .gz twins of all but the pictures, for servers that send files
#   compressed; no names or times inside.
# Every file in DIR but sw.js and the twins belongs to the build.
#     stamp.sh DIR
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$1"

# Where NAME is referred to, TO instead.
rename_refs() {
  from=$(printf %s "$1" | sed 's/\./\\./g')
  for t in *.html *.js *.css *.webmanifest; do
    [ -f "$t" ] && [ "$t" != "$2" ] && grep -qF "\"$1\"" "$t" && sed -i "s/\"$from\"/\"$2\"/g" "$t"
  done
  return 0
}

# A build stamped before goes back to its plain names first.
rm -f sw.js ./*.br ./*.gz
for f in *; do
  plain=$(printf %s "$f" | sed -n 's/^\(.*\)\.[0-9a-f]\{16\}\(\.[^.]*\)$/\1\2/p')
  [ -n "$plain" ] || continue
  mv "$f" "$plain"
  rename_refs "$f" "$plain"
done

sed -i "s/^\(  const WASM_BYTES = \)[^;]*;/\1$(stat -c %s zarvendi.wasm);/" page.js

# Each file is named once the files it names are: those it refers to come first.
left=$(find . -maxdepth 1 -type f ! -name index.html ! -name manifest.webmanifest | sed 's|^\./||' | LC_ALL=C sort)
while [ -n "$left" ]; do
  next=
  for f in $left; do
    waits=
    case $f in *.html|*.js|*.css)
      for g in $left; do [ "$g" != "$f" ] && grep -qF "\"$g\"" "$f" && waits=1; done ;;
    esac
    if [ -z "$waits" ]; then next=$f; break; fi
  done
  [ -n "$next" ] || { echo "stamp.sh: the files refer to each other in a circle: $left"; exit 1; }
  named="${next%.*}.$(sha256sum <"$next" | cut -c1-16).${next##*.}"
  mv "$next" "$named"
  rename_refs "$next" "$named"
  left=$(printf '%s\n' $left | grep -vxF "$next" || true)
done

files=$(find . -maxdepth 1 -type f | sed 's|^\./||' | LC_ALL=C sort)
json=$(for f in $files; do printf '"%s": "%s"\n' "$f" "$(sha256sum <"$f" | cut -c1-64)"; done | paste -sd, | sed 's/,/, /g')
version=$(printf '%s\n' "$json" | sha256sum | cut -c1-16)
sed -e "s/@VERSION@/$version/" -e "s/@FILES@/{$json}/" "$here/sw.js" >sw.js

for f in $files sw.js; do
  case $f in *.png) continue ;; esac
  gzip -9n -c "$f" >"$f.gz"
  brotli -q 11 -c "$f" >"$f.br"
done
