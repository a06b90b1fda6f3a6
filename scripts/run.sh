#!/usr/bin/env bash
# Installs what the build needs, builds the game and starts it: in a window
# when there is a display, headless otherwise or with --headless. Arguments
# go to the game (see `kxgame --help`).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
KX_TARGET=kxgame bash scripts/build.sh build >/dev/null
exec "$root/build/apps/kxgame" "$@"
