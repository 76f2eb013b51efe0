#!/usr/bin/env bash
# Zelkora for Windows, built here: cross-compiled with MinGW-w64 against a Qt
# built from Debian's own source, tested under Wine, shipped as a zip and an
# NSIS installer. Everything comes from Debian's archive.
#   scripts/windows.sh            all stages, in order
#   scripts/windows.sh STAGE...   only these: deps qt build test smoke sound zip installer
# Qt is built once into ZELKORA_QT_WINDOWS_DIR (default: a folder under
# ~/.cache/zelkora named by Qt's version and the options) and reused after.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-windows"
jobs=$(nproc)
triple=x86_64-w64-mingw32
toolchain="$root/packaging/windows/mingw-w64-x86_64.cmake"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
say() { printf 'windows.sh: %s\n' "$*" >&2; }
die() { say "$*"; exit 1; }

# Runs a stage and says how long it took (wall, and the CPU of its processes).
timed() {
  local name=$1 start t0 t1
  shift
  start=$(date +%s.%N)
  t0=$(awk '{print $14+$15+$16+$17}' /proc/$$/stat)
  "$@"
  t1=$(awk '{print $14+$15+$16+$17}' /proc/$$/stat)
  LC_ALL=C awk -v n="$name" -v s="$start" -v e="$(date +%s.%N)" -v c=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "windows.sh: %s took %.0f s (CPU %.0f s)\n", n, e - s, c / hz }' >&2
}

# ---------------------------------------------------------------- packages
stage_deps() {
  local packages=(
    # the cross compiler and the tools Qt's build and ours call
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
    cmake ninja-build perl dpkg-dev xz-utils
    # the host's Qt tools (moc, rcc, uic) and the headers-only JSON library
    qt6-base-dev qt6-base-dev-tools nlohmann-json3-dev
    # GoogleTest's source, built for Windows
    googletest
    # running and testing under Wine, headless (the smoke test shares the
    # end-to-end tests' helpers: a private Xvfb, a window manager, a tray)
    wine wine64 xvfb xauth openbox trayer xdotool x11-utils imagemagick procps
    # the sound test: a private PulseAudio, recorded and measured
    pulseaudio pulseaudio-utils sox
    # fonts: the tests' (Helvetica's metric twin, the Chinese texts), and a
    # colour emoji font that Wine shows to Windows programs, as a user may
    # have installed one
    fontconfig fonts-urw-base35 fonts-noto-cjk fonts-dejavu-core fonts-noto-color-emoji
    # packaging
    nsis zip unzip
  )
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# ---------------------------------------------------------------- Qt
qt_version() { dpkg-query -W -f='${Version}' qt6-base-dev; }

# Only what the program and its tests use: Core, Gui, Widgets, Network (the
# named pipe of QLocalServer), Test; the windows, offscreen and minimal
# platforms, the windowsvista style and the ico image format. The dfsg source
# lacks wintab (tablets) and sqlite: those features are off.
# -O1 instead of Qt's -O2 (-O3 for Core and Gui) takes about a third less
# compile time; no debug information.
qt_optimize=-O1
qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_WITH_PCH=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_androiddeployqt=OFF
  -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_tabletevent=OFF
  # Gui: no Direct2D platform plugin (Direct2D itself stays: the fonts take
  # colour emoji from DirectWrite through it), no jpeg/gif, no TUIO touch, no
  # PDF, ODF or Markdown
  -DFEATURE_direct2d1_1=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  -DFEATURE_tuiotouch=OFF -DFEATURE_pdf=OFF -DFEATURE_textodfwriter=OFF
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
  # Network: local sockets only
  -DFEATURE_ssl=OFF -DFEATURE_schannel=OFF -DFEATURE_openssl=OFF -DFEATURE_dtls=OFF -DFEATURE_ocsp=OFF
  -DFEATURE_http=OFF -DFEATURE_networkdiskcache=OFF -DFEATURE_networklistmanager=OFF -DFEATURE_brotli=OFF
  -DFEATURE_sspi=OFF -DFEATURE_gssapi=OFF -DFEATURE_libproxy=OFF -DFEATURE_system_proxies=OFF
  -DFEATURE_dnslookup=OFF -DFEATURE_socks5=OFF -DFEATURE_topleveldomain=OFF
  # Widgets nobody here shows (the windowsvista style needs the input dialog)
  -DFEATURE_graphicsview=OFF -DFEATURE_graphicseffect=OFF -DFEATURE_mdiarea=OFF -DFEATURE_dockwidget=OFF
  -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF -DFEATURE_colordialog=OFF -DFEATURE_fontdialog=OFF
  -DFEATURE_fontcombobox=OFF -DFEATURE_wizard=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF
  -DFEATURE_keysequenceedit=OFF -DFEATURE_undoview=OFF -DFEATURE_columnview=OFF -DFEATURE_errormessage=OFF
  -DFEATURE_progressdialog=OFF -DFEATURE_splashscreen=OFF
  -DFEATURE_syntaxhighlighter=OFF -DFEATURE_commandlinkbutton=OFF -DFEATURE_toolbox=OFF
  -DFEATURE_datawidgetmapper=OFF
)

qt_dir() {
  if [ -n "${ZELKORA_QT_WINDOWS_DIR:-}" ]; then echo "$ZELKORA_QT_WINDOWS_DIR"; return; fi
  local key
  key=$( { printf '%s\n' "$qt_optimize" "${qt_options[@]}"; cat "$toolchain"; } | sha256sum | cut -c1-10)
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/zelkora/qt6-windows-$(qt_version | sed 's/[^A-Za-z0-9.+-]/_/g')-$key"
}

qt_ready() { [ -f "$1/lib/cmake/Qt6/qt.toolchain.cmake" ] && [ -f "$1/bin/Qt6Widgets.dll" ]; }

stage_qt() {
  local dir version work
  dir=$(qt_dir)
  if qt_ready "$dir"; then say "Qt for Windows: $dir (cached)"; return; fi
  version=$(qt_version)
  work="$dir.work"
  rm -rf "$work" && mkdir -p "$work"
  say "Qt for Windows: building qt6-base $version into $dir"
  # Debian's source of the very Qt the host tools come from, from the same suite apt uses.
  if ! apt-cache showsrc qt6-base 2>/dev/null | grep -qxF "Version: $version"; then
    local sources=/etc/apt/sources.list.d/zelkora-windows-src.sources
    "${sudo_cmd[@]}" tee "$sources" >/dev/null < <(deb_src_entries)
    "${sudo_cmd[@]}" apt-get update -qq
  fi
  (cd "$work" && apt-get source -qq --download-only "qt6-base=$version" >/dev/null 2>&1 &&
    dpkg-source -x --no-check ./*.dsc src >/dev/null 2>&1) || die "cannot fetch Debian's source of qt6-base $version"
  sed -i -E "s/(set\(QT_CFLAGS_OPTIMIZE(_FULL)? )\"-O[23]\"/\1\"$qt_optimize\"/" "$work/src/cmake/QtCompilerOptimization.cmake"
  grep -q "QT_CFLAGS_OPTIMIZE_FULL \"$qt_optimize\"" "$work/src/cmake/QtCompilerOptimization.cmake" ||
    die "Qt's optimisation flags were not found where expected"
  # The install keeps its own copy of the toolchain file: its own toolchain file
  # names it, and the install must not depend on this checkout.
  mkdir -p "$dir" && cp "$toolchain" "$dir/mingw-w64-x86_64.cmake"
  cmake -S "$work/src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$dir/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$dir" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${qt_options[@]}" >"$work/configure.log" 2>&1 || { tail -30 "$work/configure.log"; die "Qt's configure failed"; }
  cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; die "Qt's build failed"; }
  cmake --install "$work/build" >/dev/null
  # Shipped with the program: Qt's licences, and where its source comes from.
  cp -r "$work/src/LICENSES" "$dir/LICENSES"
  cp "$work/src/debian/copyright" "$dir/LICENSES/debian-copyright"
  qt_ready "$dir" || die "Qt's install in $dir is incomplete"
  rm -rf "$work"
}

# deb-src twins of the Debian entries apt reads (deb822 and one-line forms),
# security updates included: the installed Qt may come from there.
deb_src_entries() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:([^\n]* )?deb( |\n|$)/ && /debian\.org/ {
        sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^deb \(.*debian[^ ]* \)/deb-src \1/p' "$f" || true
  done
}


# ---------------------------------------------------------------- the tree
version() { sed -n 's/^project(Zelkora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt"; }
prefix="$build/windows-prefix"  # GoogleTest and the JSON headers, for the target

# GoogleTest from Debian's source, and the headers-only JSON library, staged
# where the cross build looks for Windows libraries.
target_libraries() {
  if [ ! -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$build/windows-googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
    cmake --build "$build/windows-googletest" -j"$jobs" >/dev/null
    cmake --install "$build/windows-googletest" >/dev/null
  fi
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  rm -rf "$prefix/share/cmake/nlohmann_json" "$prefix/include/nlohmann"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  cp -r /usr/include/nlohmann "$prefix/include/"
}

stage_build() {
  local qt werror=OFF launcher=()
  qt=$(qt_dir)
  qt_ready "$qt" || die "no Qt for Windows in $qt: run the qt stage first"
  target_libraries
  if [ "${CI:-}" = "true" ]; then werror=ON; fi
  if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  # Qt's toolchain file loads ours; the tests run under Wine.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DZELKORA_WINDOWS_PREFIX="$prefix" -DCMAKE_CROSSCOMPILING_EMULATOR="$root/packaging/windows/wine-run.sh" \
    -DZELKORA_WERROR=$werror -DZELKORA_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build "$build" -j"$jobs"
  # The tests run from bin/, with the DLLs and plugins beside them.
  copy_dlls "$build/bin" Qt6Test platforms/qoffscreen.dll platforms/qminimal.dll
  deploy
}

# Qt's DLLs and plugins and MinGW's run-time libraries, into $1, with the
# extra Qt DLLs and plugins named after it.
copy_dlls() {
  local qt out=$1 dll
  shift
  qt=$(qt_dir)
  mkdir -p "$out/platforms" "$out/styles" "$out/imageformats"
  for dll in Qt6Core Qt6Gui Qt6Widgets Qt6Network platforms/qwindows.dll styles/qwindowsvistastyle.dll \
    imageformats/qico.dll "$@"; do
    case $dll in
      */*) cp "$qt/plugins/$dll" "$out/$dll" ;;
      *) cp "$qt/bin/$dll.dll" "$out/" ;;
    esac
  done
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$(runtime_dll "$dll")" "$out/"
  done
}

# The program with everything it loads, into build-windows/zelkora/: a folder
# that runs wherever it is put.
deploy() {
  local qt out="$build/zelkora" dll
  qt=$(qt_dir)
  rm -rf "$out" && mkdir -p "$out/licenses/Qt"
  cp "$build/bin/zelkora.exe" "$out/"
  "$triple-strip" "$out/zelkora.exe"
  cp -r "$build/bin/resources" "$out/"
  copy_dlls "$out"
  cp "$root/packaging/copyright" "$out/licenses/Zelkora.txt"
  cp -r "$qt/LICENSES/." "$out/licenses/Qt/"
  for dll in "$out"/*.dll "$out"/*/*.dll; do "$triple-strip" --strip-unneeded "$dll"; done
}

# A MinGW run-time library the compiler links against.
runtime_dll() {
  local path
  path=$("$triple-g++-posix" -print-file-name="$1")
  [ -f "$path" ] || path=/usr/$triple/lib/$1
  [ -f "$path" ] || die "$1 not found"
  echo "$path"
}

# ---------------------------------------------------------------- Wine
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono/Gecko install prompts, no menu entries in the host's desktop.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"}

# A fresh Wine prefix in $1, its server kept running while tests start
# program after program (else each start pays for it, and the helpers of the
# first one keep ctest's output pipe open).
fresh_prefix() {
  export WINEPREFIX=$1
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
  # Persistent before wineboot: a server that is already up refuses -p.
  wineserver -p 600
  wineboot --init >/dev/null 2>&1 || die "wineboot failed in $WINEPREFIX"
  wine cmd /c exit >/dev/null 2>&1
}

stage_test() {
  [ -f "$build/bin/zelkora_widget_tests.exe" ] || die "no Windows build in $build: run the build stage first"
  fresh_prefix "$build/wine-tests"
  # The widget tests' offscreen platform reads its fonts from the system's
  # fonts folder: there, the fonts the Linux tests draw with.
  local family file
  for family in "Nimbus Sans" "Noto Sans CJK SC" "DejaVu Sans" "Noto Color Emoji"; do
    fc-list "$family" file | sed -n 's/: *$//p' | grep -E '\.(otf|ttf|ttc)$' | while read -r file; do
      ln -sf "$file" "$WINEPREFIX/drive_c/windows/Fonts/"
    done
  done
  local rc=0
  # Widget tests on the offscreen platform, as on Linux.
  (cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 300) || rc=$?
  wineserver -k 2>/dev/null || true
  [ $rc = 0 ] || die "tests failed under Wine"
}

# The deployed program on Xvfb with a window manager and a tray, in a fresh
# Wine prefix each.
stage_smoke() {
  [ -f "$build/zelkora/zelkora.exe" ] || die "no Windows build in $build: run the build stage first"
  bash "$root/tests/windows/smoke.sh" "$build/zelkora/zelkora.exe" "$(version)"
}

# Its sounds, recorded from a private PulseAudio.
stage_sound() {
  [ -f "$build/zelkora/zelkora.exe" ] || die "no Windows build in $build: run the build stage first"
  bash "$root/tests/windows/sound.sh" "$build/zelkora/zelkora.exe"
}

# ---------------------------------------------------------------- packages
stage_zip() {
  local name="zelkora-$(version)-windows-x64" stage="$build/zip"
  [ -f "$build/zelkora/zelkora.exe" ] || die "no Windows build in $build: run the build stage first"
  rm -rf "$stage" "$build/$name.zip" && mkdir -p "$stage"
  cp -r "$build/zelkora" "$stage/$name"
  (cd "$stage" && TZ=UTC zip -q -r -X "$build/$name.zip" "$name")
  rm -rf "$stage"
  say "$build/$name.zip ($(du -k "$build/$name.zip" | cut -f1) KiB)"
}

stage_installer() {
  local out="$build/zelkora-$(version)-setup.exe" files="$build/zelkora-files.nsh"
  [ -f "$build/zelkora/zelkora.exe" ] || die "no Windows build in $build: run the build stage first"
  # What the uninstaller removes: the files put there, then their folders.
  (cd "$build/zelkora" &&
    find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|' &&
    find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|') >"$files"
  makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$(version)" -DSOURCE="$build/zelkora" -DFILES="$files" \
    -DOUTFILE="$out" "$root/packaging/windows/zelkora.nsi" >"$build/makensis.log" ||
    { cat "$build/makensis.log"; die "makensis failed"; }
  say "$out ($(du -k "$out" | cut -f1) KiB)"
  local zip=()  # the zip too, when it is there
  [ ! -f "$build/zelkora-$(version)-windows-x64.zip" ] || zip=("$build/zelkora-$(version)-windows-x64.zip")
  bash "$root/tests/windows/packages.sh" "$(version)" "$out" "${zip[@]}"
}

stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(deps qt build test smoke sound zip installer)
for stage in "${stages[@]}"; do
  case $stage in
    deps|qt|build|test|smoke|sound|zip|installer) ;;
    *) die "unknown stage: $stage (deps qt build test smoke sound zip installer)" ;;
  esac
done
all() { for stage in "${stages[@]}"; do timed "$stage" "stage_$stage"; done; }
timed "${stages[*]}" all
