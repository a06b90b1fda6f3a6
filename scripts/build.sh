#!/usr/bin/env bash
# Configures and builds one flavour of the tree:
#   build.sh DIR [cmake options...]      (KX_TARGET=name builds one target only)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
target=()
if [ -n "${KX_TARGET:-}" ]; then target=(--target "$KX_TARGET"); fi
cmake --build "$root/$dir" --parallel "$(nproc)" "${target[@]}"
