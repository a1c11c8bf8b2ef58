#!/usr/bin/env bash
# fuzz.sh <seconds> [targets...]: builds the fuzz targets (clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer) and, for each target
# (all of fuzz/*.cpp by default):
#   1. replays its corpus fuzz/corpus/<target>/ (seeds and the inputs of
#      every crash found so far) once;
#   2. fuzzes it for <seconds> (0: replay only), starting from that corpus.
# Up to ZORAX_FUZZ_PARALLEL targets (default 3) run at once, one process
# each. New inputs go to a scratch corpus, never into the repository; a
# crash, leak or hang leaves its input in the output directory and fails the
# run. Environment: ZORAX_FUZZ_BUILD (build directory, default build/fuzz),
# ZORAX_FUZZ_OUT (output directory, default <build>/runs/<date>), and
# ZORAX_FUZZ_ARGS (extra libFuzzer flags).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 <seconds> [targets...]" >&2
  exit 2
fi
seconds=$1
shift

# Absolute paths: libFuzzer is given the corpus and artifact paths.
build=$(realpath -m "${ZORAX_FUZZ_BUILD:-$root/build/fuzz}")
parallel=${ZORAX_FUZZ_PARALLEL:-3}
out=$(realpath -m "${ZORAX_FUZZ_OUT:-$build/runs/$(date +%Y%m%d-%H%M%S)}")

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for src in "$root"/fuzz/*.cpp; do
    targets+=("$(basename "$src" .cpp)")
  done
fi
for t in "${targets[@]}"; do
  if [ ! -f "$root/fuzz/$t.cpp" ]; then
    echo "fuzz.sh: no target '$t' (fuzz/$t.cpp)" >&2
    exit 2
  fi
done

bash "$root/scripts/build.sh" "$build" -DCMAKE_CXX_COMPILER=clang++ -DZORAX_FUZZ=ON
mkdir -p "$out"

# Per-input limits: a hang is an input that runs longer than the timeout.
common=(-timeout=60 -rss_limit_mb=4096 -malloc_limit_mb=2048 -print_final_stats=1)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Runs one target; its output goes to $out/<target>.log.
run_target() {
  local t=$1
  local binary=$build/fuzz/fuzz_$t
  local seeds=$root/fuzz/corpus/$t
  local scratch=$out/corpus/$t
  local dict=()
  [ -f "$root/fuzz/dictionaries/$t.dict" ] && dict=(-dict="$root/fuzz/dictionaries/$t.dict")
  mkdir -p "$scratch" "$out/tmp/$t"
  # Each target in a temporary directory of its own, removed at the end.
  export TMPDIR=$out/tmp/$t
  {
    echo "== $t: replay of fuzz/corpus/$t"
    "$binary" "${common[@]}" -runs=0 -artifact_prefix="$out/$t-" "$seeds"
    if [ "$seconds" -gt 0 ]; then
      echo "== $t: fuzzing for $seconds s"
      # shellcheck disable=SC2086
      "$binary" "${common[@]}" "${dict[@]}" -max_total_time="$seconds" \
        -artifact_prefix="$out/$t-" ${ZORAX_FUZZ_ARGS:-} "$scratch" "$seeds"
    fi
  } >"$out/$t.log" 2>&1
}

pids=()
names=()
failed=()
wait_one() {
  local pid=${pids[0]} name=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  if wait "$pid"; then
    echo "fuzz $name: ok ($(grep -h 'stat::number_of_executed_units' "$out/$name.log" |
      awk '{s += $2} END {print s + 0}') inputs)"
  else
    failed+=("$name")
    echo "fuzz $name: FAILED, see $out/$name.log"
    tail -n 40 "$out/$name.log" | sed 's/^/  /'
  fi
}
for t in "${targets[@]}"; do
  [ "${#pids[@]}" -ge "$parallel" ] && wait_one
  run_target "$t" &
  pids+=($!)
  names+=("$t")
done
while [ "${#pids[@]}" -gt 0 ]; do wait_one; done
rm -rf "$out/tmp"

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz: ${#failed[@]} of ${#targets[@]} targets failed (${failed[*]}); inputs in $out"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets passed (logs in $out)"
