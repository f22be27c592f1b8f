#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (the
# "asan" preset) and runs the test suite there; any sanitizer report fails the run.
#   scripts/sanitize.sh                               every target, every test
#   scripts/sanitize.sh core_tests -- -R SetUp        only these targets; ctest arguments after --
# With targets given, only the tests those executables run are run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$here/build-asan
jobs=${JOBS:-2}

targets=()
while (($# > 0)) && [[ $1 != -- ]]; do
    targets+=("$1")
    shift
done
[[ ${1:-} == -- ]] && shift
ctest_args=("$@")

cd "$here"
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
    cmake --preset asan
fi
if ((${#targets[@]} > 0)); then
    cmake --build "$dir" --parallel "$jobs" --target "${targets[@]}"
    # Only the tests whose command is one of the built executables (other suites' tests would
    # fail for want of theirs).
    regex=$(cd "$dir" && ctest --show-only=json-v1 | python3 -c '
import json, os, re, sys
wanted = set(sys.argv[1:])
names = [t["name"] for t in json.load(sys.stdin)["tests"]
         if t.get("command") and os.path.basename(t["command"][0]) in wanted]
print("^(" + "|".join(re.escape(n) for n in names) + ")$" if names else "^$")
' "${targets[@]}")
    ctest_args=(--tests-regex "$regex" "${ctest_args[@]}")
else
    cmake --build "$dir" --parallel "$jobs"
fi

# abort_on_error gives a core-style stop that ctest reports as a failure even when a test
# catches exits; detect_stack_use_after_return widens what ASan sees in the model's locals.
# No strict_string_checks: libxkbcommon-x11 strndup()s atom names that xcb hands over without a
# terminating NUL, which is correct use but fails that check as soon as a window opens.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/tools/sanitizers/lsan.supp:print_suppressions=0"

cd "$dir"
ctest --output-on-failure --timeout 900 -j"$jobs" "${ctest_args[@]}"
