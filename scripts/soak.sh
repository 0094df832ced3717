#!/usr/bin/env bash
# Runs the workflow's soak test (random operator actions on the virtual remote, through the real
# threads) for many seeds and more steps than the suite's one bounded run. A failure prints the
# seed, the step and the last actions; rerun just that one with
#   KV_SOAK_SEED=SEED KV_SOAK_STEPS=STEPS build/PRESET/bin/test_workflow --gtest_filter='Soak.*'
#
# usage: scripts/soak.sh [SEEDS] [STEPS] [PRESET]   (default: 20 seeds, 20000 steps, preset tsan)
# The preset's test_workflow must be built (cmake --build --preset tsan --target test_workflow).
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=${1:-20}
steps=${2:-20000}
preset=${3:-tsan}
program=build/$preset/bin/test_workflow
[ -x "$program" ] || { echo "build $program first" >&2; exit 2; }
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

failed=0
for seed in $(seq 1 "$seeds"); do
  start=$(date +%s)
  if KV_SOAK_SEED=$seed KV_SOAK_STEPS=$steps "$program" --gtest_filter='Soak.*' \
      >"build/$preset/soak-$seed.log" 2>&1; then
    echo "seed $seed: $steps steps, $(( $(date +%s) - start )) s, passed"
  else
    echo "seed $seed: FAILED (build/$preset/soak-$seed.log)"
    grep -A14 'seed [0-9]*, step' "build/$preset/soak-$seed.log" | head -20 || true
    failed=1
  fi
done
exit $failed
