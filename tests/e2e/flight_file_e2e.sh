#!/usr/bin/env bash
# Flight files in the real program under its own Xvfb and Openbox: `korvella FILE` opens one at
# start, Ctrl+O opens another through the open dialog and sets it up for Start, and Ctrl+Shift+S
# saves the fields, which for a flight opened unchanged gives back the file's own bytes.
#
#   flight_file_e2e.sh PATH/TO/korvella EXAMPLES-FOLDER
set -euo pipefail
[[ -n ${KORVELLA_E2E_TRACE:-} ]] && set -x

program=${1:?usage: flight_file_e2e.sh PATH/TO/korvella EXAMPLES-FOLDER}
examples=${2:?usage: flight_file_e2e.sh PATH/TO/korvella EXAMPLES-FOLDER}
here=$(cd "$(dirname "$0")" && pwd)
xsession_name=e2e_flight_file
source "$here/../../scripts/x-session.sh"
xsession_enter 1280x1024 "$0" "$@"
fail() { xsession_fail "$@"; }

work=$xsession_work
xsession_start_wm
# The dialogs open in the home folder and the recent flights go to its settings: not the real ones.
HOME="$work" xsession_launch "$program" "$examples/top-of-atmosphere.korvella"
pid=${xsession_pids[-1]}
xsession_find_window Корвелла
window=$xsession_window

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
text3=(200 49)  # volume: Frame1 at 40,16; the field at 136,24 within it, 49 x 19
text5=(204 97)  # probe mass: 136,72 within the frame, 57 x 19
command1=(844 96)
command2=(904 96)
text1=(488 320) # the log field

field_is() { [[ $(xsession_copy_field "$window" "$1" "$2") == "$3" ]]; }
wait_for 20 field_is "${text3[@]}" 0.1 ||
    fail "korvella FILE did not open the file: the volume reads $(xsession_copy_field "$window" "${text3[@]}")"
echo "e2e: opened from the command line"

find_framed() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
closed() { ! find_framed "$1"; }

click "${text1[@]}"
xdotool key --clearmodifiers ctrl+o
wait_for 20 find_framed '^Открыть полёт$' || fail "Ctrl+O opened no dialog captioned «Открыть полёт»"
xdotool type --clearmodifiers --delay 5 "$examples/never-rises.korvella"
xdotool key --clearmodifiers Return
wait_for 20 closed '^Открыть полёт$' || fail "the open dialog stayed open"
wait_for 20 field_is "${text5[@]}" 40 || fail "Ctrl+O did not open never-rises.korvella"

# Set up as «Ввод данных» sets a flight up: Start runs it at once.
log_rows() { xsession_copy_field "$window" "${text1[@]}" | grep -c '^[0-9]\{6\} ' || true; }
has_rows() { (($(log_rows) >= $1)); }
click "${command1[@]}"
wait_for 20 has_rows 3 || fail "Start after opening gave no rows"
click "${command2[@]}"
echo "e2e: opened through Ctrl+O and flown"

click "${text1[@]}"
xdotool key --clearmodifiers ctrl+shift+s
wait_for 20 find_framed '^Сохранить полёт$' || fail "Ctrl+Shift+S opened no dialog captioned «Сохранить полёт»"
xdotool type --clearmodifiers --delay 5 "$work/saved"
xdotool key --clearmodifiers Return
written() { [[ -s $work/saved.korvella ]]; }
wait_for 20 written || fail "nothing was saved to $work/saved.korvella"
cmp "$work/saved.korvella" "$examples/never-rises.korvella" ||
    fail "the flight saved unchanged differs from the file opened"

kill -0 "$pid" || fail "the program ended"
echo "e2e: saved the flight opened, byte for byte"
