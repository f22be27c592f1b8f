#!/usr/bin/env bash
# Starts korvella with no display variable in its environment, only what the case gives, and
# checks that its window opens where Qt's options or QT_QPA_PLATFORM say, or that it is refused
# with status 1 and the reason. An argument @DISPLAY@ stands for an X server of the script's own
# (the private X session of scripts/x-session.sh, stopped with the script).
#   check_window.sh KORVELLA window|refused:STDERR-REGEX [VAR=value...] [-- ARG...]
# An argument @FIFO@ stands for a FIFO named fifo.korvella that nothing writes to.
# "window" waits until Qt has painted the whole 995 x 511 window and flushed it to the platform,
# which Qt's painting log reports, then stops the program.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/x-session.sh"
xsession_name=check_window
if [[ " $* " == *" @DISPLAY@ "* ]]; then
    # The script runs again inside an X server of its own, which the session stops at the end.
    xsession_enter 1280x1024 "$0" "$@"
else
    xsession_prepare
fi
korvella=$1 expect=$2
shift 2
variables=()
while (($#)) && [[ $1 != -- ]]; do
    variables+=("$1")
    shift
done
(($#)) && shift

work=$xsession_work
fail() {
    echo "FAIL: $*" >&2
    echo "--- command: ${variables[*]} $korvella ${arguments[*]}" >&2
    echo "--- stderr:" >&2
    cat "$work/err" >&2 2>/dev/null
    exit 1
}

arguments=("$@")
# The session's server is named to the program by the option alone: DISPLAY is taken away below.
[[ -n ${DISPLAY:-} ]] && arguments=("${arguments[@]/#@DISPLAY@/$DISPLAY}")
# @FIFO@ stands for a flight file that is a FIFO nothing writes to: the window must not wait on it.
if [[ " ${arguments[*]} " == *" @FIFO@ "* ]]; then
    mkfifo "$work/fifo.korvella" || fail "no FIFO made"
    arguments=("${arguments[@]/#@FIFO@/$work/fifo.korvella}")
fi

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 \
    QT_LOGGING_RULES='qt.widgets.painting=true' "${variables[@]}" \
    "$korvella" "${arguments[@]}" >/dev/null 2>"$work/err" &
program=$!
xsession_pids+=("$program")

case $expect in
window)
    painted() { grep -q 'Syncing QRegion(0,0 995x511) of QWidget(.*name="Form1")' "$work/err"; }
    ended() { ! kill -0 "$program" 2>/dev/null; }
    settled() { painted || ended; }
    wait_for 30 settled || fail "the window was not painted within 30 s"
    painted || fail "the program ended without painting its window"
    ended && fail "the program ended after painting its window"
    ! grep -q '^korvella:' "$work/err" || fail "the program complained"
    echo "ok: window painted by ${variables[*]} korvella ${arguments[*]}"
    ;;
refused:*)
    wait "$program"
    status=$?
    [[ $status == 1 ]] || fail "exit status $status, not 1"
    pattern=${expect#refused:}
    text=$(cat "$work/err")
    [[ $text =~ $pattern ]] || fail "stderr does not match: $pattern"
    echo "ok: refused, ${variables[*]} korvella ${arguments[*]} -> 1"
    ;;
*)
    fail "unknown expectation $expect"
    ;;
esac
