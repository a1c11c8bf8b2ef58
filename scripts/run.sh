#!/usr/bin/env bash
# Sets up the machine, builds Zorax and starts the engine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build/release"
engine="$root/build/release/interfaces/zorax"
if [ -x "$engine" ]; then
  exec "$engine" "$@"
fi
echo "Built all libraries, tests, benchmarks and tools in build/release; the zorax program itself is not built yet."
