#!/usr/bin/env bash
# Explores a flight through the real program under its own Xvfb and Openbox, as a user would:
# Enter data, then F10 three times, and the log holds exactly the first three seconds as flightlog
# prints them; then the plot window (Ctrl+G): the mouse over the plot shows the read-out and
# leaving it takes it away again, + zooms and Home brings back the whole flight, pixel for pixel;
# last, a flight refused at its first second: the refused F10 changes the plot's summary at once.
#
#   explore_e2e.sh PATH/TO/korvella PATH/TO/flightlog
set -euo pipefail
[[ -n ${KORVELLA_E2E_TRACE:-} ]] && set -x

program=${1:?usage: explore_e2e.sh PATH/TO/korvella PATH/TO/flightlog}
flightlog=${2:?usage: explore_e2e.sh PATH/TO/korvella PATH/TO/flightlog}
here=$(cd "$(dirname "$0")" && pwd)
xsession_name=explore
source "$here/../../scripts/x-session.sh"
xsession_enter 1280x1024 "$0" "$@"
fail() { xsession_fail "$@"; }

# The plot window remembers its quantity and axis: a settings folder of this run's own.
export XDG_CONFIG_HOME=$xsession_work/config
mkdir -p "$XDG_CONFIG_HOME"

xsession_start_wm
xsession_launch "$program"
xsession_find_window Корвелла
window=$xsession_window

click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
command3=(548 80) # Enter data
text1=(488 320)   # the log field

copy_log() { xsession_copy_field "$window" "${text1[@]}"; }
rows() { copy_log | grep -c '^[0-9]\{6\} ' || true; }
has_rows() { (($(rows) == $1)); }

# F10 takes exactly one second a press, once the flight is set up; the timer never starts.
click "$window" "${command3[@]}"
click "$window" "${text1[@]}"
for _ in 1 2 3; do xdotool key --clearmodifiers F10; done
wait_for 10 has_rows 3 || fail "three F10 presses gave $(rows) rows, not 3"
window_defaults "$flightlog"
expected=$("$flightlog" 3 "${window_defaults[@]}" | tr -d '\r' | tail -n +2)
log=$(copy_log | grep -v '^$')
[[ $log == "$expected" ]] || fail "the log after three steps is '$log', not flightlog's '$expected'"
if wait_for 2 has_rows 4; then fail "the log grew by itself after the steps"; fi
echo "e2e: three F10 presses gave flightlog's first three seconds, and nothing more"

# The plot window, its plot area in the middle of it.
xdotool key --clearmodifiers ctrl+g
xsession_find_window 'Корвелла — график полёта'
plot=$xsession_window
xdotool windowactivate --sync "$plot" 2>/dev/null || true
geometry=$(xdotool getwindowgeometry --shell "$plot")
width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
middle=($((width / 2)) $((height / 2)))

# A picture of the plot window, and the wait until it stands still (a redraw is queued).
shot() { import -silent -window "$plot" "$xsession_work/$1.png"; }
same() { compare -metric AE "$xsession_work/$1.png" "$xsession_work/$2.png" null: 2>/dev/null; }
settled_as() {
    shot now
    same now "$1"
}
differs_from() {
    shot now
    ! same now "$1"
}

# Away from the plot: the whole flight, no read-out.
xdotool mousemove --window "$plot" 5 5
# Still: two pictures in a row alike.
shot previous
still() {
    shot now
    if same now previous; then return 0; fi
    cp "$xsession_work/now.png" "$xsession_work/previous.png"
    return 1
}
wait_for 10 still || fail "the plot window never stood still"
cp "$xsession_work/now.png" "$xsession_work/whole.png"

xdotool mousemove --window "$plot" "${middle[@]}"
wait_for 10 differs_from whole || fail "the mouse over the plot showed no read-out"
xdotool mousemove --window "$plot" 5 5
wait_for 10 settled_as whole || fail "leaving the plot left the read-out drawn"
echo "e2e: the read-out shows over the plot and goes when the mouse leaves"

xdotool key --clearmodifiers plus
wait_for 10 differs_from whole || fail "+ did not zoom"
xdotool key --clearmodifiers Home
wait_for 10 settled_as whole || fail "Home did not bring back the whole flight"
echo "e2e: + zoomed, Home brought back the whole flight"

# A flight the model refuses at its first second, with the plot open: the refused F10 flies
# nothing, yet the plot's summary names the limit at once instead of «Готов к пуску.».
text3=(200 49) # the volume field
xdotool windowactivate --sync "$window" 2>/dev/null || true
click "$window" "${text3[@]}"
xdotool key --clearmodifiers ctrl+a
xdotool type --clearmodifiers 1e308
click "$window" "${command3[@]}"
shot previous
wait_for 10 still || fail "the plot window never stood still after Enter data"
cp "$xsession_work/now.png" "$xsession_work/ready.png"
xdotool key --clearmodifiers F10
wait_for 10 differs_from ready || fail "the refused F10 left the plot's summary as it was"
echo "e2e: the refused F10 reached the plot's summary at once"
