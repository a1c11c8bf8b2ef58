#!/usr/bin/env bash
# Builds the threaded code's tests under ThreadSanitizer and runs them: the
# search, its monitor, the message channel, the transposition tables, the
# user interface (whose end-to-end tests run the thread-checked zorax
# program, so the stress suite is checked too) and the board's parallel
# perft. ZORAX_TSAN_BITBASES=1 adds the bitbase tests (the parallel table
# builder; about ten minutes more). On 8 cores the run takes about ten
# minutes with the build, too long for scripts/test.sh.
# oneTBB is not instrumented; tests/tsan.supp lists the reports inside its
# task objects that are suppressed, each with its reason. Any other report
# fails the run.
#   scripts/tsan.sh [build directory]   (default build/tsan)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build/tsan"}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORAX_THREAD_SANITIZE=ON >/dev/null
programs=(test_search test_interfaces test_board)
[ "${ZORAX_TSAN_BITBASES:-0}" = 1 ] && programs+=(test_bitbases)
cmake --build "$build" -j "$(nproc)" --target "${programs[@]}" zorax zorax-popcnt
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:halt_on_error=0:exitcode=66${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
status=0
for program in "${programs[@]}"; do
  echo "== $program under ThreadSanitizer =="
  (cd "$build/tests" && "./$program") || status=1
done
exit $status
