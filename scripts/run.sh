#!/usr/bin/env bash
# Installs what the build needs, builds the game and the room server and
# starts the game: in a window when there is a display, headless otherwise or
# with --headless. Arguments go to the game (see `kxgame --help`).
# One line per stage; at a terminal the build shows its own progress, else
# its output goes to build/run-build.log (printed if the build fails).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
echo "== checking the packages the build needs (scripts/setup.sh)"
bash scripts/setup.sh
echo "== building kxgame and kxserver in build/ (the first build takes a few minutes)"
if [ -t 1 ]; then
  KX_TARGET="kxgame kxserver" bash scripts/build.sh build
else
  mkdir -p build
  if ! KX_TARGET="kxgame kxserver" bash scripts/build.sh build >build/run-build.log 2>&1; then
    tail -n 40 build/run-build.log
    echo "== the build failed; its whole output is in build/run-build.log" >&2
    exit 1
  fi
fi
echo "== starting build/apps/kxgame $*"
exec "$root/build/apps/kxgame" "$@"
