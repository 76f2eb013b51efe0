#!/usr/bin/env bash
# The Debian package made from this build: named zelkora_<version>_<arch>.deb,
# everything under /usr, the run-time dependencies declared, no lintian errors,
# installable as far as apt can tell without touching this machine, and its
# files, unpacked into a scratch root, start and find their resources.
#   test_deb_package.sh BUILD_DIR PROJECT_VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
source "$(dirname "$0")/../e2e/lib.sh"

(cd "$build" && cpack -G DEB -B "$E2E_TMP/cpack" >"$E2E_TMP/cpack.log" 2>&1) ||
    { cat "$E2E_TMP/cpack.log" >&2; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb="$E2E_TMP/cpack/zelkora_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$E2E_TMP/cpack")"

[ "$(dpkg-deb -f "$deb" Package)" = zelkora ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libcanberra0 fonts-noto-color-emoji fonts-noto-cjk libcanberra-pulse; do
    echo "$depends" | grep -Eq "(^|, |\| )$dep( |,|$)" || fail "Depends lacks $dep: $depends"
done

files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t)
outside=$(echo "$files" | grep -Ev '^\./(usr(/.*)?)?$' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
for f in usr/bin/zelkora usr/share/applications/zelkora.desktop \
    usr/share/metainfo/org.zelkora.Zelkora.metainfo.xml usr/share/doc/zelkora/copyright \
    usr/share/zelkora/Zelkora.ico usr/share/zelkora/warning_time.wav usr/share/zelkora/time_up.wav; do
    echo "$files" | grep -qx "./$f" || fail "package lacks /$f"
done
for size in 16 22 24 32 48 64 128 256; do
    echo "$files" | grep -qx "./usr/share/icons/hicolor/${size}x${size}/apps/zelkora.png" ||
        fail "package lacks the ${size}x${size} icon"
done

# Errors fail; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

apt-get install --simulate "$deb" >"$E2E_TMP/apt.log" 2>&1 ||
    { cat "$E2E_TMP/apt.log" >&2; fail "apt-get cannot resolve the dependencies"; }

root="$E2E_TMP/root"
dpkg -x "$deb" "$root"
missing=$(ldd "$root/usr/bin/zelkora" | grep 'not found' || true)
[ -z "$missing" ] || fail "unresolved libraries: $missing"

e2e_start_xvfb
home="$E2E_TMP/home"
mkdir -p "$home"
TMPDIR="$home" XDG_CONFIG_HOME="$home" PULSE_SERVER=unix:/nonexistent "$root/usr/bin/zelkora" >"$E2E_TMP/out.txt" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_window '^Zelkora' 10 >/dev/null || { cat "$E2E_TMP/out.txt" >&2; fail "no window"; }
cfg="$home/Zelkora/Zelkora_config.json"
share=$(cd "$root/usr/share/zelkora" && pwd -P)
for sound in warning_time.wav time_up.wav; do
    grep -qF "\"$share/$sound\"" "$cfg" || fail "resources not found in the package: $(cat "$cfg")"
done
echo "deb package: ok"
