# shellcheck shell=sh
# Sourced by every script of ours, which all live one folder below the top:
# what each of them would otherwise say again.
#   $top                the top of the source tree
#   SOURCE_DATE_EPOCH   every time written into what we ship is the last
#                       commit's, not the clock's, unless one is given
#   need PACKAGE...     installs Debian packages, waiting up to ten minutes
#                       for another apt to finish
#   stage NAME          prints how long the step since the last one took, and
#                       the total so far, under the label in $stage_label
top=$(cd "$(dirname "$0")/.." && pwd)
export DEBIAN_FRONTEND=noninteractive
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct)}"

# The package lists are read once a run, by whichever script needs them first.
refresh_package_lists() {
  [ "${ZARVENDI_PACKAGE_LISTS_FRESH:-}" = 1 ] && return 0
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  export ZARVENDI_PACKAGE_LISTS_FRESH=1
}
need() {
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "$@" >/dev/null
}

begin=$(date +%s)
mark=$begin
stage() {
  now=$(date +%s)
  echo "== $stage_label: $1 took $((now - mark)) s (total $((now - begin)) s)"
  mark=$now
}
