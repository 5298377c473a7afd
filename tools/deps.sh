#!/bin/sh
# Installs the Debian 12 packages the build, the tests and the window need.
# Qt's Wayland plugin is among them, as on most desktops, so the tests see
# the start-up that desktops see.
set -e
export DEBIAN_FRONTEND=noninteractive
apt-get update -o DPkg::Lock::Timeout=600 -qq
apt-get install -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends \
  cmake make g++ qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-wayland libgl-dev \
  fonts-wine fontconfig ca-certificates >/dev/null
