#!/usr/bin/env bash
# Runs the fuzz targets of the fuzz preset, each for SECONDS (default 10), and prints per target
# the executions and the coverage reached. A finding stops the run with its input saved as
# build/fuzz/findings/TARGET/crash-* (or leak-*, timeout-*, oom-*); reproduce it with
#   build/fuzz/bin/TARGET build/fuzz/findings/TARGET/crash-...
#
# usage: scripts/fuzz.sh [SECONDS] [TARGET...]     (default: every target)
#   FUZZ_JOBS=N     runs N targets at once (default 1)
#   FUZZ_NICE=N     runs them at that niceness (default 0)
#   FUZZ_BUILD=DIR  takes the programs from DIR/bin and keeps corpus, findings and logs in DIR
#                   (default build/fuzz), so that a long run goes on while the preset rebuilds
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_style_library fuzz_style_source fuzz_capture_text
  fuzz_encode fuzz_table_merge fuzz_table_states fuzz_import fuzz_replay fuzz_virtual_remote)

declare -A dictionary=(
  [fuzz_style_source]=style_source.dict [fuzz_capture_text]=capture.dict
  [fuzz_encode]=capture.dict [fuzz_import]=timings.dict [fuzz_table_merge]=table.dict
  [fuzz_table_states]=table.dict [fuzz_replay]=table.dict)
# Inputs as long as the longest real one of each kind, and some more.
declare -A maxLength=(
  [fuzz_style_library]=32768 [fuzz_style_source]=16384 [fuzz_capture_text]=12288
  [fuzz_encode]=12288 [fuzz_table_merge]=13000 [fuzz_table_states]=13000 [fuzz_import]=16384
  [fuzz_replay]=1024 [fuzz_virtual_remote]=13000)

build=${FUZZ_BUILD:-build/fuzz}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
  local target=$1
  local corpus=$build/corpus/$target findings=$build/findings/$target log=$build/logs/$target.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  local options=(-max_total_time="$seconds" -max_len="${maxLength[$target]}" -timeout=10
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/")
  [ -n "${dictionary[$target]:-}" ] && options+=(-dict="fuzz/${dictionary[$target]}")
  # The first directory gathers what the run finds; the committed seeds and the inputs of past
  # findings are only read.
  local seeds=("fuzz/corpus/$target")
  [ -d "fuzz/regressions/$target" ] && seeds+=("fuzz/regressions/$target")
  if nice -n "${FUZZ_NICE:-0}" "$build/bin/$target" "${options[@]}" "$corpus" "${seeds[@]}" \
      >"$log" 2>&1; then
    local runs cov ft
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
    printf '%-22s %6ss  %10s executions  cov %6s  ft %6s  corpus %s\n' "$target" "$seconds" \
      "$runs" "$cov" "$ft" "$(ls "$corpus" | wc -l)"
  else
    echo "$target: FINDING (see $log and $findings/)"
    tail -30 "$log"
    return 1
  fi
}

status=0
jobs=${FUZZ_JOBS:-1}
if [ "$jobs" -le 1 ]; then
  for target in "${targets[@]}"; do
    run_one "$target" || status=1
  done
else
  pids=()
  for target in "${targets[@]}"; do
    run_one "$target" &
    pids+=($!)
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
fi
exit $status
