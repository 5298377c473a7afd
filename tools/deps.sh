#!/bin/sh
# Installs the Debian 12 packages the build, the tests and the window need.
set -e
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  cmake make g++ qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev \
  fonts-wine fontconfig ca-certificates >/dev/null
