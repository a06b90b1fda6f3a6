#!/usr/bin/env bash
# Builds the fuzz targets with clang-16 (libFuzzer, ASan, UBSan) in
# build-fuzz/ and runs each briefly, all at once, from the shipped content as
# seed corpus. Fails when any target finds a crash, a leak, undefined
# behaviour or an input that hangs; the input is kept in build-fuzz/artifacts/.
#   fuzz/run.sh [SECONDS]     (default 20 a target; KX_FUZZ_SECONDS too)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-${KX_FUZZ_SECONDS:-20}}"

KX_TARGET=kx_fuzz bash scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DKX_FUZZ=ON -DBUILD_TESTING=OFF -DKX_BENCH=OFF -DKX_WERROR=ON

declare -A seeds=(
  [scene]=content/scenes
  [template]=content/cars
  [color]=fuzz/seeds/color
  [scenario]=content/scenarios
  [input_actions]=fuzz/seeds/input_actions
  [message]=fuzz/seeds/message
  [replay]=fuzz/seeds/replay
)
out=build-fuzz/runs
rm -rf "$out"
mkdir -p "$out" build-fuzz/artifacts
pids=()
# A scenario input plays the game, whose allocations and frees do not pair
# up within one input, so libFuzzer would search the whole heap after almost
# every input; that target is checked for leaks once, when it exits. Its
# inputs reach some 50,000 coverage features each, and libFuzzer's default
# (entropic) schedule pays for every one against its rarest features and
# keeps picking the inputs that play longest: the plain schedule runs two to
# three times the inputs and finds more new ones in the same time.
declare -A flags=([scenario]="-detect_leaks=0 -entropic=0")
for name in scene template color scenario input_actions message replay; do
  # New inputs go to the first folder; the seed folder is only read.
  mkdir -p "$out/corpus-$name"
  build-fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 ${flags[$name]:-} \
    -artifact_prefix="build-fuzz/artifacts/$name-" "$out/corpus-$name" "${seeds[$name]}" \
    >"$out/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
i=0
for name in scene template color scenario input_actions message replay; do
  if wait "${pids[$i]}"; then
    echo "fuzz_$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$out/$name.log" || echo done), no finding"
  else
    failed=1
    echo "fuzz_$name: FAILED (log: $out/$name.log)"
    tail -n 60 "$out/$name.log"
  fi
  i=$((i + 1))
done
exit "$failed"
