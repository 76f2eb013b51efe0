# Helpers for the tests of the Windows build under Wine (with tests/e2e/lib.sh):
# a fresh Wine prefix per test, its server stopped with the test, and where the
# program keeps its settings there.
# shellcheck shell=bash

export WINEDEBUG=-all
# No Mono/Gecko install prompts, no menu entries in the host's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

wine_cleanup() {
  WINEPREFIX="$E2E_TMP/wine" wineserver -k 2>/dev/null || true
  e2e_cleanup
}
trap wine_cleanup EXIT

# A fresh prefix in the test's folder, its server kept running while the test
# starts program after program.
wine_fresh_prefix() {
  export WINEPREFIX="$E2E_TMP/wine"
  mkdir -p "$WINEPREFIX"
  # Persistent before wineboot: a server that is already up refuses -p.
  wineserver -p 60
  wineboot --init >/dev/null 2>&1 || fail "wineboot failed"
}

# The program's settings folder in the prefix (%TEMP%\Zelkora), as a Unix path.
wine_settings_dir() {
  echo "$(winepath -u "$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')")/Zelkora"
}

# A Unix path as the program sees it, its backslashes doubled as in JSON.
wine_json_path() {
  winepath -w "$1" 2>/dev/null | sed 's/\\/\\\\/g'
}
