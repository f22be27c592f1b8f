#!/usr/bin/env bash
# Runs a program with no display in its environment and checks its exit status and what it
# printed: each output is matched against an extended regular expression, read across lines
# ("-" means the output must be empty).
#   check_answer.sh STATUS STDOUT-REGEX STDERR-REGEX PROGRAM [ARG...]
set -uo pipefail
want_status=$1 want_stdout=$2 want_stderr=$3
shift 3

out=$(mktemp) err=$(mktemp)
trap 'rm -f -- "$out" "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$out" 2>"$err"
status=$?

failures=0
if [[ $status != "$want_status" ]]; then
    echo "FAIL: exit status $status, not $want_status" >&2
    failures=1
fi
check() {
    local what=$1 file=$2 pattern=$3
    if [[ $pattern == - ]]; then
        [[ ! -s $file ]] && return
        echo "FAIL: $what is not empty" >&2
    else
        # The whole output as one string, its last newline kept, so that a pattern can span lines.
        local text
        text=$(cat "$file"; echo .)
        [[ ${text%.} =~ $pattern ]] && return
        echo "FAIL: $what does not match: $pattern" >&2
    fi
    failures=1
}
check stdout "$out" "$want_stdout"
check stderr "$err" "$want_stderr"
if ((failures)); then
    echo "--- command: $*" >&2
    echo "--- stdout:" >&2; cat "$out" >&2
    echo "--- stderr:" >&2; cat "$err" >&2
    exit 1
fi
echo "ok: $* -> $status"
