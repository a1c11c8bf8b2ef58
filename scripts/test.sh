#!/usr/bin/env bash
# Sets up the machine, then builds and runs the whole test suite twice:
# optimised, and under AddressSanitizer and UndefinedBehaviorSanitizer; in
# between, the fuzz targets replay their corpora and run briefly
# (ZORAX_FUZZ_SECONDS each, default 15; scripts/fuzz.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

echo "== optimised build =="
bash "$root/scripts/build.sh" "$root/build/release"
(cd "$root/build/release" && ctest --output-on-failure -j "$(nproc)")

# Before the sanitizer build, so that ctest's summary stays the last line.
echo "== fuzz targets: corpus replay and a short run of each =="
ZORAX_FUZZ_BUILD="$root/build/fuzz" bash "$root/scripts/fuzz.sh" "${ZORAX_FUZZ_SECONDS:-15}"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build =="
bash "$root/scripts/build.sh" "$root/build/asan" -DZORAX_SANITIZE=ON
(cd "$root/build/asan" &&
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j "$(nproc)")
