#!/usr/bin/env bash
# Installs what the build needs, builds with warnings as errors and runs the
# whole suite twice: as built, and under AddressSanitizer + UndefinedBehaviorSanitizer;
# then the threaded tests under ThreadSanitizer, one quick pass of every
# benchmark, and each fuzz target for a short while (KX_FUZZ_SECONDS, default 20).
# The build folders and their flags are the presets of CMakePresets.json.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
jobs="$(nproc)"

echo "== build"
bash scripts/build.sh build
echo "== tests"
ctest --preset ci --parallel "$jobs"

# -- benchmarks: one pass of each, so that none of them rots. Google
# Benchmark 1.7 takes --benchmark_min_time in seconds; 0 means a single
# iteration (benchmarks with a fixed iteration count keep theirs).
echo "== benchmarks (one pass each)"
build/bench/kx_bench --benchmark_min_time=0

echo "== build (address and undefined-behaviour sanitizers)"
bash scripts/build.sh build-asan
echo "== tests (sanitizers)"
ctest --preset asan --parallel "$jobs"

# -- thread sanitizer: the test program only, and only the tests that run
# threads (the filter is in the tsan test preset).
echo "== build (thread sanitizer, tests only)"
bash scripts/build.sh build-tsan
echo "== threaded tests (thread sanitizer)"
ctest --preset tsan --parallel "$jobs"

echo "== fuzz (libFuzzer with the sanitizers, ${KX_FUZZ_SECONDS:-20} s a target)"
bash fuzz/run.sh
