#!/usr/bin/env bash
# The game as a player installs it, started from another folder:
#   installed_game.sh prefix BUILD   cmake --install into a temporary prefix
#   installed_game.sh deb BUILD      the Debian package (cpack), unpacked with dpkg-deb -x
# It must find its own content, keep the profile in the XDG data folder and
# play a shipped scenario headless. Exits 77 (skipped) without dpkg-deb.
set -euo pipefail
how="$1"
build="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

case "$how" in
  prefix)
    cmake --install "$build" --prefix "$tmp/root/usr" >/dev/null
    ;;
  deb)
    if ! command -v dpkg-deb >/dev/null; then
      echo "skipped: dpkg-deb is missing (the Debian package cannot be unpacked here)"
      exit 77
    fi
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/package" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
    deb="$(ls "$tmp"/package/kx-racing_*.deb)"
    dpkg-deb --info "$deb" | grep -E "Package: kx-racing|Depends:.*fonts-dejavu-core"
    # The window, GL and sound libraries are opened at run time: the package must still pull them in.
    for needed in libglfw3 libopenal1 libopengl0; do
      dpkg-deb --field "$deb" Depends | grep -q "$needed" || { echo "the package does not depend on $needed"; exit 1; }
    done
    dpkg-deb -x "$deb" "$tmp/root"
    ;;
  *)
    echo "usage: installed_game.sh prefix|deb BUILD" >&2
    exit 2
    ;;
esac

usr="$tmp/root/usr"
for f in bin/kxgame bin/kxserver share/kx-racing/content/scenes.json share/applications/kx-racing.desktop \
         share/icons/hicolor/256x256/apps/kx-racing.png share/icons/hicolor/48x48/apps/kx-racing.png; do
  [ -e "$usr/$f" ] || { echo "missing from the install: $f"; exit 1; }
done
grep -qx "Exec=kxgame" "$usr/share/applications/kx-racing.desktop"
grep -qx "Icon=kx-racing" "$usr/share/applications/kx-racing.desktop"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$usr/share/applications/kx-racing.desktop"; fi

# From a folder of its own, with a home of its own and no display.
mkdir -p "$tmp/elsewhere" "$tmp/home"
cd "$tmp/elsewhere"
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" XDG_CACHE_HOME="$tmp/home/cache"
unset DISPLAY WAYLAND_DISPLAY
"$usr/bin/kxgame" --help | grep -F -- "content folder (default: $usr/share/kx-racing/content)"
"$usr/bin/kxserver" --version
"$usr/bin/kxgame" --headless --quiet --frames 30 | grep -F "stopped after"
[ -s "$XDG_DATA_HOME/kx-racing/profile.sqlite" ] || { echo "no profile in $XDG_DATA_HOME/kx-racing"; exit 1; }
"$usr/bin/kxgame" --headless --memory-store --quiet --scenario "$usr/share/kx-racing/content/scenarios/fresh_player_buys_a_car.txt" | tail -n 1
[ -z "$(ls -A "$tmp/elsewhere")" ] || { echo "the game wrote into the folder it was started from:"; ls -A "$tmp/elsewhere"; exit 1; }
echo "the installed game ($how) runs from another folder"
