#!/usr/bin/env bash
# Configures and builds through a CMake preset (CMakePresets.json): "default" (build/, with the
# tests and benchmarks), "run" (build/ as well, the program alone, when nothing is configured
# there yet) or "asan" (build-asan/). Further arguments go to the build, e.g. --target korvella.
#   scripts/build.sh [PRESET] [BUILD-ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
shift || true
dir=$(case $preset in asan) echo build-asan ;; *) echo build ;; esac)

# "run" only needs a configured tree: one that ./check configured, tests and all, serves too.
if [[ $preset != run || ! -f $dir/CMakeCache.txt ]]; then
    cmake --preset "$preset" >/dev/null
fi
cmake --build "$dir" --parallel "$(nproc)" "$@"
