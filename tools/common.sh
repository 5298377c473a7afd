# shellcheck shell=sh
# Sourced by every script of ours: what each of them would otherwise say
# again.
#   $top                the top of the source tree: one folder above the
#                       script's, unless the script has set it
#   SOURCE_DATE_EPOCH   every time written into what we ship is the last
#                       commit's, not the clock's, unless one is given
#   need PACKAGE...     installs Debian packages, waiting up to ten minutes
#                       for another apt to finish
#   stage NAME          prints how long the step since the last one took, and
#                       the total so far, under the label in $stage_label: wall
#                       seconds, and CPU seconds (user and system) of what the
#                       script ran, which a busy machine does not stretch
#   static_qt PLATFORM  the static Qt for windows or web (tools/build-qt.sh
#                       builds it once a machine), its prefix in $qt and
#                       exported as ZARVENDI_WINDOWS_QT or ZARVENDI_WEB_QT,
#                       where that platform's preset (CMakePresets.json) finds it
#   build_with_qt CONFIGURE BUILD
#                       configures the preset CONFIGURE with that Qt and
#                       builds the build preset BUILD
top=${top:-$(cd "$(dirname "$0")/.." && pwd)}
export DEBIAN_FRONTEND=noninteractive
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct)}"

# The package lists are read once a run, by whichever script needs them first.
refresh_package_lists() {
  [ "${ZARVENDI_PACKAGE_LISTS_FRESH:-}" = 1 ] && return 0
  # The lists' lock takes no timeout: another update is waited for here.
  tries=0
  until apt-get -o DPkg::Lock::Timeout=600 update -qq 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 60 ] || { apt-get update -qq; return 1; }
    sleep 10
  done
  export ZARVENDI_PACKAGE_LISTS_FRESH=1
}
need() {
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "$@" >/dev/null
}

static_qt() {
  qt=$(sh "$top/tools/build-qt.sh" "$1" | tail -n 1)
  case $1 in
  windows) export ZARVENDI_WINDOWS_QT="$qt" ;;
  web) export ZARVENDI_WEB_QT="$qt" ;;
  esac
}
build_with_qt() {
  # A build folder made with another Qt starts afresh: its cache would keep
  # the other Qt's paths.
  if grep -qs "^Qt6_DIR:PATH=$qt/" "$top/build-$1/CMakeCache.txt"; then
    cmake --preset "$1" >/dev/null
  else
    cmake --preset "$1" --fresh >/dev/null
  fi
  cmake --build --preset "$2" --parallel "$(nproc)"
}

# Clock ticks of CPU, user and system, of this shell and of everything it
# has run and waited for, however deep: /proc, as `times` in a subshell
# would count the subshell's alone.
cpu_ticks() {
  read -r cpu </proc/$$/stat
  # utime, stime, cutime and cstime are the 12th to 15th fields after the
  # command's name, which may hold blanks.
  # shellcheck disable=SC2086 # split into fields on purpose
  set -- ${cpu##*") "}
  shift 11
  echo $(($1 + $2 + $3 + $4))
}
hz=$(getconf CLK_TCK)
begin=$(date +%s)
mark=$begin
cpu_begin=$(cpu_ticks)
cpu_mark=$cpu_begin
stage() {
  now=$(date +%s)
  cpu_now=$(cpu_ticks)
  # shellcheck disable=SC2154 # each script names its stages
  echo "== $stage_label: $1 took $((now - mark)) s, $(((cpu_now - cpu_mark + hz / 2) / hz)) CPU-s" \
    "(total $((now - begin)) s, $(((cpu_now - cpu_begin + hz / 2) / hz)) CPU-s)"
  mark=$now
  cpu_mark=$cpu_now
}
