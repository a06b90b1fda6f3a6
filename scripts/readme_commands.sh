#!/usr/bin/env bash
# Runs the README's commands that need no display, as written: each line of
# every ```sh block that follows a "<!-- CI runs the next block -->" line,
# from the top folder, without a display. Stops at the first that fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
unset DISPLAY WAYLAND_DISPLAY
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
commands="$(awk '/<!-- CI runs the next block -->/ { marked = 1; next }
                 marked && /^```sh/ { inside = 1; next }
                 inside && /^```/ { inside = 0; marked = 0; next }
                 inside && NF { print }' README.md)"
[ -n "$commands" ] || { echo "README.md has no block marked for CI" >&2; exit 1; }
while IFS= read -r command; do
  echo "\$ $command"
  if ! bash -c "$command" </dev/null >"$log" 2>&1; then
    tail -n 30 "$log"
    echo "README.md: this command failed: $command" >&2
    exit 1
  fi
done <<<"$commands"
