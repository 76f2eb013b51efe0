#!/usr/bin/env bash
# The zip and the installer under Wine, in a fresh prefix (run by
# scripts/windows.sh):
#   1. the zip's copy runs where it is unpacked (--version);
#   2. the installer's /S installs silently into Program Files, with a
#      Start-menu shortcut and an entry in the list of installed programs;
#   3. the installed program runs (--version);
#   4. the uninstaller's /S removes everything the installer put there, and
#      leaves the user's settings alone.
#   tests/windows/packages.sh VERSION zelkora-VERSION-setup.exe [zelkora-VERSION-windows-x64.zip]
set -euo pipefail
version=$1
setup=$(readlink -f "$2")
zip=${3:+$(readlink -f "$3")}
here=$(dirname "$(readlink -f "$0")")
source "$here/../e2e/lib.sh"
source "$here/wine_lib.sh"
e2e_require wine wineboot wineserver winepath unzip
export HOME="$E2E_TMP/home"
mkdir -p "$HOME"
wine_fresh_prefix

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelkora'
installed=$(winepath -u 'C:\Program Files\Zelkora')
shortcut="$(winepath -u 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')/Zelkora.lnk"

# 1. The portable copy.
if [ -n "$zip" ]; then
  unzip -q "$zip" -d "$E2E_TMP/unpacked"
  out=$(wine "$E2E_TMP/unpacked/$(basename "$zip" .zip)/zelkora.exe" --version 2>/dev/null | tr -d '\r') ||
    fail "the unpacked copy does not start"
  [ "$out" = "zelkora $version" ] || fail "the unpacked copy's --version printed '$out'"
fi

# 2. Silent install.
wine "$setup" /S >/dev/null 2>&1 || fail "the installer failed"
for file in zelkora.exe uninstall.exe Qt6Core.dll Qt6Widgets.dll platforms/qwindows.dll resources/time_up.wav; do
  [ -f "$installed/$file" ] || fail "not installed: $file ($(ls -R "$installed" 2>&1 | head -20))"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
wine reg query "$key" /v DisplayVersion 2>/dev/null | tr -d '\r' | grep -q "REG_SZ *$version$" ||
  fail "no entry in the installed programs: $(wine reg query "$key" 2>&1 | tr -d '\r')"

# 3. It runs from there.
out=$(wine "$installed/zelkora.exe" --version 2>/dev/null | tr -d '\r') || fail "--version failed"
[ "$out" = "zelkora $version" ] || fail "--version printed '$out'"

# 4. Silent uninstall: it copies itself away and returns at once.
settings=$(wine_settings_dir)
mkdir -p "$settings" && echo '{}' >"$settings/Zelkora_config.json"
wine "$installed/uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller failed"
deadline=$((SECONDS + 30))
while [ -e "$installed" ]; do
  [ $SECONDS -lt $deadline ] || fail "left behind: $(find "$installed" | head -20)"
  sleep 0.2
done
[ ! -e "$shortcut" ] || fail "the shortcut is still there"
if wine reg query "$key" >/dev/null 2>&1; then fail "the installed programs' entry is still there"; fi
[ -f "$settings/Zelkora_config.json" ] || fail "the user's settings went with the program"
echo "windows packages: ok"
