#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each for a given time.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     SECONDS defaults to 60; TARGET to all
#   FUZZ_PARALLEL=2 scripts/fuzz.sh 600       two targets at a time
# Targets: the fuzzers of fuzz/CMakeLists.txt without their "fuzz_" prefix
# (build/fuzz/fuzz/fuzzers.txt lists them once configured), e.g. line_list, ini.
# The seeds of fuzz/corpus/<target> are copied into build/fuzz/corpus/<target>,
# which grows from run to run; crashing, hanging or exhausting inputs go to
# build/fuzz/findings/<target>/. Prints one line per target: seconds, executions,
# findings. Exits 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
parallel=${FUZZ_PARALLEL:-1}

if ! command -v clang++ >/dev/null; then
  echo "clang++ introuvable : installez clang et libclang-rt-dev" >&2
  exit 2
fi

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPORTER_FUZZ=ON -DPORTER_ENGINE_ONLY=ON -DPORTER_WERROR=ON >/dev/null
[ ${#targets[@]} -eq 0 ] && mapfile -t targets < "$build/fuzz/fuzzers.txt"
cmake --build "$build" --target $(printf 'fuzz_%s ' "${targets[@]}") -j 2

run_one() {
  local t=$1
  local corpus=$build/corpus/$t findings=$build/findings/$t log=$build/logs/$t.log
  mkdir -p "$corpus" "$findings" "$build/logs"
  cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  # -timeout=1: an input that takes a second is a hang; a failing run stops at
  # its first finding, which the findings directory keeps.
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len=16384 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || true
  local execs found
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  found=$(find "$findings" -type f | wc -l)
  printf '%-16s %6ss %12s execs  %s findings%s\n' "$t" "$seconds" "$execs" "$found" \
    "$([ "$found" -gt 0 ] && echo "  (voir $findings, $log)")"
}

status=0
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
for t in "${targets[@]}"; do
  [ -n "$(find "$build/findings/$t" -type f 2>/dev/null)" ] && status=1
done
exit $status
