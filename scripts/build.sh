#!/usr/bin/env bash
# Configures and builds one flavour of the tree:
#   build.sh DIR [cmake options...]      (KX_TARGET="name ..." builds those targets only, KX_JOBS=n caps the jobs)
# The folders of CMakePresets.json are built with their preset, so a folder is
# always configured the same way whoever builds it:
#   build (ci: warnings are errors), build-dev (dev), build-asan (asan), build-tsan (tsan).
# Any other folder gets a plain RelWithDebInfo configuration.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
cd "$root"
case "$dir" in
  build) preset=ci ;;
  build-dev) preset=dev ;;
  build-asan) preset=asan ;;
  build-tsan) preset=tsan ;;
  *) preset="" ;;
esac
target=()
# One target or several, separated by spaces.
if [ -n "${KX_TARGET:-}" ]; then target=(--target $KX_TARGET); fi
if [ -n "$preset" ]; then
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" --parallel "${KX_JOBS:-$(nproc)}" "${target[@]}"
else
  cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$root/$dir" --parallel "${KX_JOBS:-$(nproc)}" "${target[@]}"
fi
