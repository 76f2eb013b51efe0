#!/usr/bin/env bash
# Quick start: install what is missing, build, and start Zelkora.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "$root/build/bin/zelkora"
