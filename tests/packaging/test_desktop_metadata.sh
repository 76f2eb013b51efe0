#!/usr/bin/env bash
# The menu entry and the software-centre description: both pass their
# validators, name the program and its theme icon, the newest release is the
# project's version, every screenshot is one scripts/screenshots.sh takes, and
# the theme icons are what the resource script makes from Zelkora.ico.
#   test_desktop_metadata.sh SOURCE_DIR PROJECT_VERSION
set -euo pipefail
src=$1
version=$2
res="$src/resources"
desktop="$res/zelkora.desktop"
metainfo="$res/org.zelkora.Zelkora.metainfo.xml"
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --no-color "$metainfo" || fail "appstreamcli validate"

key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = zelkora ] || fail "Exec=$(key Exec)"
[ "$(key Icon)" = zelkora ] || fail "Icon=$(key Icon)"

xml() { xmllint --xpath "$1" "$metainfo"; }
[ "$(xml 'string(/component/launchable[@type="desktop-id"])')" = zelkora.desktop ] || fail "launchable"
[ "$(xml 'string(/component/provides/binary)')" = zelkora ] || fail "provides"
[ "$(xml 'string(/component/releases/release[1]/@version)')" = "$version" ] ||
    fail "newest release is not $version"

shots=$(sed -n 's/^shot \([a-z0-9_]*\) .*/\1/p' "$src/scripts/screenshots.sh")
[ -n "$shots" ] || fail "no shots found in screenshots.sh"
count=$(xml 'count(/component/screenshots/screenshot)')
[ "$count" -ge 1 ] || fail "no screenshots"
for ((i = 1; i <= count; i++)); do
    url=$(xml "string(/component/screenshots/screenshot[$i]/image)")
    name=$(basename "$url" .png)
    echo "$shots" | grep -qx "$name" || fail "screenshot $url is not taken by screenshots.sh"
done

# Same icons as the script makes now, at every size the theme folder holds.
cp -r "$res" "$tmp/resources"
rm -rf "$tmp/resources/hicolor"
"$tmp/resources/make_resources.sh" icons
diff -r "$res/hicolor" "$tmp/resources/hicolor" || fail "theme icons differ from make_resources.sh icons"
for size in 16 22 24 32 48 64 128 256; do
    png="$res/hicolor/${size}x${size}/apps/zelkora.png"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
done
echo "desktop metadata: ok"
