#!/usr/bin/env bash
# Installs what Zelkora needs to build, test and run headless on Debian 12.
# Idempotent: asks apt-get only for what is missing, never interactively.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev nlohmann-json3-dev libcanberra-dev libx11-dev libxcb1-dev libfontconfig-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev
  # fuzz targets (libFuzzer) and the sanitizer run
  clang libclang-rt-14-dev
  # sound on Linux
  libcanberra-pulse pulseaudio pulseaudio-utils sox
  # headless runs and end-to-end tests
  xvfb xauth xdotool x11-utils openbox trayer imagemagick python3 procps faketime mount
  # daylight-saving switches (a named zone in the tests)
  tzdata
  # other desktops: GNOME's window manager on X11, monitors set by xrandr, a
  # Wayland compositor with Xwayland and the toolkit's Wayland platform
  mutter x11-xserver-utils weston xwayland qt6-wayland
  # the accessibility bus and a reader for it (end-to-end tests); a screen
  # reader that records what it would say (about 62 MiB and 40 s more)
  dbus-daemon at-spi2-core python3-dbus python3-gi orca
  # a desktop notification service, and the bus tools that watch and call it
  dunst dbus-bin
  # the session end-to-end test's own session manager (XSMP)
  libsm-dev libice-dev
  # fonts for the glyphs, the Chinese texts and "Helvetica"
  fonts-noto-color-emoji fonts-noto-cjk fonts-urw-base35 fontconfig
  # the Debian package and its checks (scripts/package.sh, tests/packaging)
  dpkg-dev file lintian desktop-file-utils appstream libxml2-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Every tool the end-to-end tests call: one that is missing skips its test,
# and CI must never skip one.
check_e2e_tools() {
  local tool
  for tool in Xvfb xdotool xprop xwininfo xmessage openbox trayer import python3 pulseaudio pactl parec sox soxi mount umount dd \
    mutter xrandr weston Xwayland od dbus-daemon orca script dunst dunstctl dbus-send dbus-monitor; do
    command -v "$tool" >/dev/null || { echo "install-deps: $tool is still missing" >&2; exit 1; }
  done
  # A library the program is started with, not a command.
  compgen -G '/usr/lib/*/faketime/libfaketime.so.1' >/dev/null ||
    { echo "install-deps: libfaketime is still missing" >&2; exit 1; }
  [ -x /usr/libexec/at-spi-bus-launcher ] || { echo "install-deps: at-spi-bus-launcher is still missing" >&2; exit 1; }
  /usr/bin/python3 -c 'import dbus, dbus.mainloop.glib; from gi.repository import GLib' 2>/dev/null ||
    { echo "install-deps: python3-dbus or python3-gi is still missing" >&2; exit 1; }
}

if [ ${#missing[@]} -eq 0 ]; then
  check_e2e_tools
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
check_e2e_tools
