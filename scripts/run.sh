#!/usr/bin/env bash
# Sets up the machine, builds Zorax and starts the engine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build/release"
exec "$root/build/release/programs/zorax" "$@"
