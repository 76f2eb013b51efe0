#!/usr/bin/env bash
# Configures and builds Zelkora into build/ (the program is build/bin/zelkora).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELKORA_WERROR=$werror \
  "${launcher[@]}" >/dev/null
cmake --build "$root/build" -j"$(nproc)"
