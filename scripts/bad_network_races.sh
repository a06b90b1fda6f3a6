#!/usr/bin/env bash
# Ten online races at each bad-network setting (10 % loss / 80 ms, and
# 30 % loss / 150 ms +- 50 ms on one player's link), each to agreed results
# on both screens; prints the position error of the car seen across the bad
# link (p50 / p99). Needs root and a built tree (build/ by default).
#   scripts/bad_network_races.sh [RACES] [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
races="${1:-10}"
build="${2:-$root/build}"
KX_BAD_NETWORK_RACES="$races" "$build/tests/kx_tests" --gtest_filter='Settings/BadNetwork.*'
