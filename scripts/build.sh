#!/usr/bin/env bash
# Configures and builds through a CMake preset (CMakePresets.json): "default" (build/, with the
# tests and benchmarks), "run" (build-run/, the program alone) or "asan" (build-asan/). Further
# arguments go to the build, e.g. --target korvella.
#   scripts/build.sh [PRESET] [BUILD-ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
shift || true
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "$(nproc)" "$@"
