#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs the test suite there through the "asan" test preset, which carries the sanitizers'
# options; any sanitizer report fails the run. Arguments go to ctest, e.g. a label:
#   scripts/sanitize.sh                  every test
#   scripts/sanitize.sh -L core          the toolkit-free core only
# The preset's options leave out strict_string_checks: libxkbcommon-x11 strndup()s atom names that
# xcb hands over without a terminating NUL, which is correct use but fails that check as soon as
# a window opens.
set -euo pipefail
cd "$(dirname "$0")/.."
export JOBS=${JOBS:-2}
scripts/build.sh asan
ctest --preset asan -j"$JOBS" "$@"
