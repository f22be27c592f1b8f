#!/usr/bin/env bash
# Runs the korvella program under its own Xvfb and Openbox as a user would: finds the window by
# its caption, checks its size and that the window manager may neither resize nor maximize it,
# presses Enter data and Start, waits for rows, presses Stop, and copies the log and the header
# out through the clipboard to check them; then opens the plot window with Ctrl+G and closes it
# with Esc, and the spread window with Ctrl+R, closed with Esc too.
#
#   window_e2e.sh PATH/TO/korvella PATH/TO/flightlog
set -euo pipefail
[[ -n ${KORVELLA_E2E_TRACE:-} ]] && set -x

program=${1:?usage: window_e2e.sh PATH/TO/korvella PATH/TO/flightlog}
flightlog=${2:?usage: window_e2e.sh PATH/TO/korvella PATH/TO/flightlog}
here=$(cd "$(dirname "$0")" && pwd)
xsession_name=e2e
source "$here/../../scripts/x-session.sh"
xsession_enter 1280x1024 "$0" "$@"
fail() { xsession_fail "$@"; }

xsession_start_wm
xsession_launch "$program"
xsession_find_window Корвелла
window=$xsession_window
echo "e2e: window $window"

geometry=$(xdotool getwindowgeometry --shell "$window")
width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
[[ $width == 995 && $height == 511 ]] || fail "window is ${width}x${height}, not 995x511"

actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
grep -q '_NET_WM_ACTION_MINIMIZE' <<<"$actions" || fail "the window cannot be minimized: $actions"
grep -q '_NET_WM_ACTION_CLOSE' <<<"$actions" || fail "the window cannot be closed: $actions"
! grep -q -E '_NET_WM_ACTION_(RESIZE|MAXIMIZE)' <<<"$actions" ||
    fail "the window manager may resize or maximize the window: $actions"

# Centres of controls in window pixels (15 twips to a pixel).
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
}
command3=(548 80) # Enter data: Frame1 at 40,16; the button at 448,24 within it, 121 x 81
command1=(844 96) # Start: 816,80, 57 x 33
command2=(904 96) # Stop: 880,80, 49 x 33
text9=(488 161)   # header field: 48,152, 881 x 19
text1=(488 320)   # log field: 48,184, 881 x 273

copy_field() { xsession_copy_field "$window" "$1" "$2"; }

log_lines() { copy_field "${text1[@]}" | grep -c '^[0-9]\{6\} ' || true; }
has_rows() { (($(log_lines) >= $1)); }

click "${command3[@]}"
click "${command1[@]}"
wait_for 20 has_rows 5 || fail "no five rows within 20 s of Start"
click "${command2[@]}"

log=$(copy_field "${text1[@]}")
header=$(copy_field "${text9[@]}")

expected_header='Время,с   h,м      P,Па      Т,С     V,л        Тяга,г                           Vv,м/c                         Vh,м/c   S,м'
[[ $header == "$expected_header" ]] || fail "header is '$header'"

mapfile -t rows < <(grep -v '^$' <<<"$log")
((${#rows[@]} >= 5)) || fail "only ${#rows[@]} rows after Stop"
previous=""
for row in "${rows[@]}"; do
    counter=${row:0:6}
    [[ $counter =~ ^[0-9]{6}$ ]] || fail "row without a counter: '$row'"
    if [[ -n $previous ]]; then
        ((10#$counter == 10#$previous - 1)) || fail "counter $counter follows $previous"
    fi
    previous=$counter
done
window_defaults "$flightlog"
first=$("$flightlog" 1 "${window_defaults[@]}" | tr -d '\r' | sed -n 2p)
[[ ${rows[-1]} == "$first" ]] || fail "the oldest row is '${rows[-1]}', not the first second's"

# Stopped means stopped: for a second or more (ten periods and more) the log must not grow.
count=${#rows[@]}
log_grew() {
    local now
    now=$(copy_field "${text1[@]}" | grep -c '^[0-9]\{6\} ' || true)
    ((now != count))
}
if wait_for 2 log_grew; then fail "the log grew past $count rows after Stop"; fi

echo "e2e: ${count} rows, newest ${rows[0]:0:6}, oldest is the first second; header as expected"

# A companion window: its shortcut opens it beside the main window, framed as a window of its own
# that may be resized; Esc closes it again and leaves the main window as it was.
#   companion_window KEY TITLE WHAT
companion_window() {
    local key=$1 title=$2 what=$3 companion
    click "${text1[@]}"
    xdotool key --clearmodifiers "$key"
    xsession_find_window "$title"
    companion=$xsession_window
    [[ $companion != "$window" ]] || fail "$key opened no window of its own"
    grep -q '_NET_WM_ACTION_RESIZE' <<<"$(xprop -id "$companion" _NET_WM_ALLOWED_ACTIONS)" ||
        fail "the $what cannot be resized"
    companion_gone() { ! xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; }
    xdotool windowactivate --sync "$companion" 2>/dev/null || true
    xdotool key --clearmodifiers Escape
    wait_for 10 companion_gone || fail "Esc left the $what open"
    xdotool search --onlyvisible --name '^Корвелла$' >/dev/null || fail "the main window went away"
    echo "e2e: the $what opened with $key and closed with Esc"
}
companion_window ctrl+g 'Корвелла — график полёта' 'plot window'
companion_window ctrl+r 'Корвелла — разброс полёта' 'spread window'
