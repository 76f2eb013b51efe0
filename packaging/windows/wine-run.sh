#!/usr/bin/env bash
# Runs a Windows program under Wine: ctest's emulator for the Windows build
# (CMAKE_CROSSCOMPILING_EMULATOR). Wine keeps the toolkit's variables (QT_*)
# from Windows programs and hands WINEQT_* over in their place, so the test's
# QT_* variables are passed on under those names.
set -euo pipefail
for name in $(compgen -e); do
  case $name in
    QT_*) export "WINE$name=${!name}" ;;
  esac
done
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"
