#!/usr/bin/env bash
# Formats the project's C++ files with clang-format and the repository's .clang-format, or, with
# --check, lists the files that are not formatted so and fails (CI). CMake files, scripts and
# documents are left alone: clang-format would read them as C++ and mangle them.
#   scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ ${1:-} == --check ]]; then
    clang-format --dry-run --Werror "${files[@]}"
    echo "format: ${#files[@]} files as .clang-format has them"
else
    clang-format -i "${files[@]}"
fi
