#!/usr/bin/env bash
# Installs what the build needs, builds with warnings as errors and runs the
# whole suite twice: as built, and under AddressSanitizer + UndefinedBehaviorSanitizer.
# Then each fuzz target runs for a short while (KX_FUZZ_SECONDS, default 20).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

echo "== build"
bash scripts/build.sh build -DKX_WERROR=ON
echo "== tests"
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

echo "== build (address and undefined-behaviour sanitizers)"
bash scripts/build.sh build-asan -DKX_WERROR=ON -DKX_SANITIZE=ON -DKX_BENCH=OFF
echo "== tests (sanitizers)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"

echo "== fuzz (libFuzzer with the sanitizers, ${KX_FUZZ_SECONDS:-20} s a target)"
bash fuzz/run.sh
