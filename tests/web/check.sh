#!/bin/sh
# Checks the page web/dist.sh left in dist/web/: in headless Chromium at
# desktop, tablet and phone sizes (browser-check.py), as a screen
# reader gets it (reader-check.py) and as a finger reaches it
# (touch-check.py) and as a school's server gives it: updates, the
# page's policy, nothing kept (serving-check.py), updates behind
# Debian's Squid (proxy-check.py), on Debian's nginx,
# Apache and lighttpd with the recipes in web/servers/
# (servers-check.py), and no heavier on a first visit than a school's
# Wi-Fi should carry (weight-check.py); then in Firefox and WebKit, Safari's engine, as
# real windows on a virtual screen (engines-check.py), and by ear:
# Orca, as it comes, in Firefox (orca-web-check.py): each a test of
# ctest --preset web.
set -e
top=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tools/common.sh
. "$top/tools/common.sh"
cd "$top"
stage_label="web check"
[ -f dist/web/index.html ] || { echo "no web build: run sh web/dist.sh first"; exit 1; }
need chromium chromium-driver python3-selenium python3-pil firefox-esr gir1.2-webkit2-4.1 python3-gi \
  gir1.2-atspi-2.0 at-spi2-core dbus-daemon xvfb xdotool x11-apps netpbm libgl1-mesa-dri \
  orca speech-dispatcher speech-dispatcher-audio-plugins libglib2.0-bin openbox procps espeak-ng \
  nginx-light libnginx-mod-http-brotli-static apache2 lighttpd squid
stage "packages"
# Each check in ctest runs under Debian's python3, where python3-selenium,
# python3-pil and python3-gi are installed; the build folder's test list
# is the one web/dist.sh configured.
ctest --preset web
stage "checks in Chromium, Firefox and WebKit, and by ear"
