# Sourced: the environment Debian's emscripten needs. acorn comes from
# Debian's node modules; a python3 shim on PATH would cost a second a call.
export NODE_PATH=/usr/share/nodejs
export EMSDK_PYTHON=/usr/bin/python3
