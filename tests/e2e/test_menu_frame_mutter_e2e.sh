#!/usr/bin/env bash
# The menu-and-frame test under GNOME's window manager on X11 (mutter, which
# composites: what X says and what the screen shows can differ there).
# Usage: test_menu_frame_mutter_e2e.sh path/to/zelkora [rounds]
exec bash "$(dirname "$0")/test_menu_frame_e2e.sh" "$1" "${2:-4}" mutter
