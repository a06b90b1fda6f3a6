#!/usr/bin/env bash
# Installs the Debian packages the build needs. Quick when they are present.
# clang-16 and its runtime libraries build the fuzz targets (libFuzzer, ASan, UBSan).
# Redis and hiredis: the lobby shared by several room servers (kxserver --directory).
# The window: GLFW, the GL libraries, stb for screenshots; Xvfb, xauth and
# Mesa's software renderer run the window tests without a screen, and the
# X test extension's library lets them click and drag on it for real.
# iproute2, nftables and VDE's switch and wirefilter make the test hosts of
# the bad-network races (scripts/bad_network.sh).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev nlohmann-json3-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev
  libopenal-dev
  libenet-dev
  libhiredis-dev redis-server
  libglfw3-dev libgl-dev libopengl-dev libstb-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri libx11-dev libxtst-dev
  clang-16 libclang-rt-16-dev
  iproute2 nftables vde-switch vde-wirefilter
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
