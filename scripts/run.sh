#!/usr/bin/env bash
# Sets up the machine, builds Zorax and starts the engine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build/release"
engine="$root/build/release/programs/zorax"
if [ -x "$engine" ]; then
  exec "$engine" "$@"
fi
echo "Built all libraries, tests, benchmarks and tools in build/release; the zorax program is built once the parallel search is in search/zorax3/."
exit 1
