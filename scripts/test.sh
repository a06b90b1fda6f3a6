#!/usr/bin/env bash
# Installs what the build needs, builds with warnings as errors and runs the
# whole suite twice: as built (the window's tests under Xvfb), and under
# AddressSanitizer + UndefinedBehaviorSanitizer (without the window's);
# then the threaded tests under ThreadSanitizer, one quick pass of every
# benchmark, and each fuzz target for a short while (KX_FUZZ_SECONDS, default 20).
# The build folders and their flags are the presets of CMakePresets.json.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
jobs="$(nproc)"
# Each stage's header says how long the run has taken so far.
stage() { echo "== $1 (at ${SECONDS} s)"; }

stage "build"
bash scripts/build.sh build
stage "tests"
ctest --preset ci --parallel "$jobs" --label-exclude window
stage "the README's commands that need no display"
bash scripts/readme_commands.sh
# The window's tests open real windows: on a virtual screen, with Mesa's
# software renderer, whatever display the caller has.
stage "window tests (Xvfb)"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
  ctest --preset ci --parallel "$jobs" --label-regex window

# -- benchmarks: one pass of each, so that none of them rots. Google
# Benchmark 1.7 takes --benchmark_min_time in seconds; 0 means a single
# iteration (benchmarks with a fixed iteration count keep theirs). On the
# virtual screen too, so the drawing benchmark runs.
stage "benchmarks (one pass each)"
# The room server's capacity sweeps, the bare relay and the scale-out over
# several servers run their smallest load only: the larger ones start
# thousands of clients and are for measuring, not for CI.
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" build/bench/kx_bench --benchmark_min_time=0 \
  '--benchmark_filter=-(ServerCapacity(Calls)?/(250|500|1000|1250|1500|2000)|RawUdpRelay/(1000|1250|1500|2000)|ScaleOut/./(500|1000|1500|2000|2500|3000)|ScaleOutHeld)/'

stage "build (address and undefined-behaviour sanitizers)"
bash scripts/build.sh build-asan
stage "tests (sanitizers)"
# Not the window's: the GL driver's own allocations are no finding of ours.
ctest --preset asan --parallel "$jobs" --label-exclude window

# -- thread sanitizer: the test program only, and only the tests that run
# threads (the filter is in the tsan test preset).
stage "build (thread sanitizer, tests only)"
bash scripts/build.sh build-tsan
stage "threaded tests (thread sanitizer)"
ctest --preset tsan --parallel "$jobs"

stage "fuzz (libFuzzer with the sanitizers, ${KX_FUZZ_SECONDS:-20} s a target)"
bash fuzz/run.sh
stage "done"
