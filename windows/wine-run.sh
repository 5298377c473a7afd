#!/bin/sh
# Runs one of our Windows programs under Wine, as CTest's emulator.
# Wine hands a program no QT_* variable of ours; it does hand on WINEQT_X as
# QT_X, so each is passed that way. Qt Test writes to the debugger under
# Windows unless told to use stderr.
# Debian's Wine has no preloader to hold the addresses a Windows program
# needs before anything else is mapped there, so with addresses randomised
# about one start in ten thousand fails ("failed to map the shared user
# data"), silently under WINEDEBUG=-all. Unrandomised, every start lays
# memory out the same way; the processes Wine starts inherit that.
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
  eval "export WINE$name=\"\$$name\""
done
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEDEBUG=${WINEDEBUG:--all}
exec setarch -R wine "$@"
