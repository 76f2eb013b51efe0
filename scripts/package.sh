#!/usr/bin/env bash
# Builds the Debian package zelkora_<version>_<arch>.deb into the project
# folder (or the folder given), from a build of its own in build-package/ with
# Debian's hardening flags, and checks it with lintian.
#   scripts/package.sh [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root}" && cd "${1:-$root}" && pwd)
build="$root/build-package"
"$root/scripts/install-deps.sh"

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZELKORA_BUILD_TESTS=OFF -DZELKORA_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
deb=$(ls "$build"/package/zelkora_*.deb)
cp "$deb" "$out/"
deb="$out/$(basename "$deb")"
lintian --fail-on error "$deb"
echo "$deb"
