#!/usr/bin/env bash
# Saves a log through the real save dialog, as a user would, under its own Xvfb and Openbox:
# checks that the window stands centred with its frame, presses Enter data, Start and Stop,
# then Ctrl+S, types a file name and Return, once for the text and once for the CSV, and
# compares both files with what flightlog prints for the same number of seconds.
#
#   save_e2e.sh PATH/TO/korvella PATH/TO/flightlog
set -euo pipefail
[[ -n ${KORVELLA_E2E_TRACE:-} ]] && set -x

program=${1:?usage: save_e2e.sh PATH/TO/korvella PATH/TO/flightlog}
flightlog=${2:?usage: save_e2e.sh PATH/TO/korvella PATH/TO/flightlog}

here=$(cd "$(dirname "$0")" && pwd)
xsession_name=e2e
source "$here/../../scripts/x-session.sh"
xsession_enter 1280x1024 "$0" "$@"
fail() { xsession_fail "$@"; }
work=$xsession_work

xsession_start_wm
# The save dialog opens in the home folder; keep it away from the real one.
HOME="$work" xsession_launch "$program"
pid=${xsession_pids[-1]}
xsession_find_window Корвелла
window=$xsession_window
echo "e2e: window $window"

# The first visible window captioned $1 that the window manager has framed, in $found.
found=""
find_framed() {
    local ids
    ids=$(xdotool search --onlyvisible --name "$1" 2>/dev/null) || return 1
    found=${ids%%$'\n'*}
    [[ -n $found && $(xprop -id "$found" _NET_FRAME_EXTENTS) == *=* ]]
}

# Twice the frame's centre, as "x y", from the client's place and size on the screen and the
# frame's extents. (xdotool getwindowgeometry counts a framed window's offset twice.)
frame_centre() {
    local info extents left right top bottom x y width height
    info=$(xwininfo -id "$window")
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/^ *Width: *//p' <<<"$info")
    height=$(sed -n 's/^ *Height: *//p' <<<"$info")
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
    IFS=', ' read -r left right top bottom <<<"${extents#*= }"
    echo "$(((x - left) * 2 + left + right + width)) $(((y - top) * 2 + top + bottom + height))"
}
# Compared with the screen's 1280 x 1024: within a pixel either way.
centred() {
    local doubled
    read -r -a doubled <<<"$(frame_centre)"
    ((${doubled[0]} >= 1278 && ${doubled[0]} <= 1282 && ${doubled[1]} >= 1022 &&
        ${doubled[1]} <= 1026))
}
wait_for 10 centred || fail "the framed window is not centred: twice its centre is $(frame_centre)"
echo "e2e: centred with its frame ($(xprop -id "$window" _NET_FRAME_EXTENTS))"

click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
}
command3=(548 80) # Enter data
command1=(844 96) # Start
command2=(904 96) # Stop
text1=(488 320)   # the log field

# The log's row count, read through the clipboard.
log_rows() { xsession_copy_field "$window" "${text1[@]}" | grep -c '^[0-9]\{6\} ' || true; }
has_rows() { (($(log_rows) >= $1)); }

click "${command3[@]}"
click "${command1[@]}"
wait_for 20 has_rows 3 || fail "no three rows within 20 s of Start"
click "${command2[@]}"

# Ctrl+S in the window, a name typed into the focused name field, Return; waits for the file.
dialog_open() { find_framed '^Сохранить журнал$'; }
dialog_closed() { ! xdotool search --onlyvisible --name '^Сохранить журнал$' >/dev/null 2>&1; }
file_written() { [[ -s $1 ]]; }
save_as() {
    click "${text1[@]}"
    xdotool key --clearmodifiers ctrl+s
    wait_for 20 dialog_open || fail "Ctrl+S opened no dialog captioned «Сохранить журнал»"
    xdotool type --clearmodifiers --delay 5 "$1"
    xdotool key --clearmodifiers Return
    wait_for 20 file_written "$1" || fail "nothing was saved to $1"
    wait_for 20 dialog_closed || fail "the save dialog stayed open"
}

window_defaults "$flightlog"
save_as "$work/flight.txt"
# The newest row, right under the header, starts with the number of seconds flown.
seconds=$(sed -n '2s/^\([0-9]\{6\}\).*/\1/p' "$work/flight.txt")
[[ -n $seconds ]] || fail "the saved text has no row: $(head -c 400 "$work/flight.txt")"
seconds=$((10#$seconds))
"$flightlog" "$seconds" "${window_defaults[@]}" >"$work/expected.txt"
cmp "$work/flight.txt" "$work/expected.txt" || fail "the saved text differs from flightlog $seconds"

save_as "$work/flight.csv"
"$flightlog" --csv "$seconds" "${window_defaults[@]}" >"$work/expected.csv"
cmp "$work/flight.csv" "$work/expected.csv" || fail "the saved CSV differs from flightlog --csv $seconds"

kill -0 "$pid" || fail "the program ended"
echo "e2e: saved $seconds seconds as text and CSV, both equal to flightlog's"
