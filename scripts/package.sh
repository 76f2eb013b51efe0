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
# Debian's own compiler and linker flags, every hardening feature on.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
    -DZELKORA_BUILD_TESTS=OFF -DZELKORA_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
deb=$(ls "$build"/package/zelkora_*.deb)
cp "$deb" "$out/"
deb="$out/$(basename "$deb")"
lintian --fail-on error "$deb"
echo "$deb"
