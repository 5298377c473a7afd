#!/bin/sh
# Installs the Debian 12 packages the build, the tests and the window need.
# Qt's Wayland plugin is among them, as on most desktops, so the tests see
# the start-up that desktops see.
set -e
. "$(dirname "$0")/common.sh"
refresh_package_lists
need cmake make g++ qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-wayland libgl-dev \
  fonts-wine fontconfig ca-certificates
# The screen-reader check: Orca on a private X screen with a window manager,
# the accessibility bus, and speech-dispatcher writing speech to a file
# (espeak-ng's Russian voice gives each piece its length in real time);
# procps's pgrep finds another Orca of the same user.
need orca speech-dispatcher speech-dispatcher-audio-plugins at-spi2-core dbus-daemon libglib2.0-bin \
  xvfb xauth openbox xdotool procps espeak-ng
