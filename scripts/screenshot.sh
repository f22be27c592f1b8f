#!/usr/bin/env bash
# Takes a screenshot of the real Korvella window, with its frame, caption and icon, after a few
# seconds of flight with the opening inputs, under a private Xvfb with the Openbox window manager.
#
#   scripts/screenshot.sh [PROGRAM] [OUT.png]     (defaults: build/bin/korvella, docs/window.png)
#
# KORVELLA_SHOT_TITLE names the window to wait for (Korvella in English: LANGUAGE=en).
# KORVELLA_SCALE=F shows the window at F device pixels to each pixel of its layout, as on a
# high-density screen (KORVELLA_SCALE=2 ... docs/window-2x.png); the screen grows to match.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$here/build/bin/korvella}")
out=$(realpath -m "${2:-$here/docs/window.png}")
seconds=${KORVELLA_SHOT_SECONDS:-3}
scale=${KORVELLA_SCALE:-1}
[[ $scale =~ ^[0-9]+([.][0-9]+)?$ ]] && awk -v f="$scale" 'BEGIN { exit !(f >= 1 && f <= 4) }' ||
    { echo "screenshot: KORVELLA_SCALE must be a number from 1 to 4, not '$scale'" >&2; exit 1; }

# Device pixels for a length in the window's own pixels at the scale.
scaled() { awk -v f="$scale" -v n="$1" 'BEGIN { printf "%d", n * f + 0.5 }'; }

[[ -n ${KORVELLA_XSESSION_INSIDE:-} || -x $program ]] ||
    { echo "screenshot: no program at $program; build first" >&2; exit 1; }
xsession_name=screenshot
source "$here/scripts/x-session.sh"
xsession_enter "$(scaled 1280)x$(scaled 800)" "$0" "$program" "$out"

# Only a scale asked for is passed on: unscaled, the program sees the environment as it was.
if [[ $scale != 1 ]]; then export QT_SCALE_FACTOR=$scale; fi
xsession_start_wm
xsession_launch "$program"
xsession_find_window "${KORVELLA_SHOT_TITLE:-Корвелла}"
window=$xsession_window

# Enter data at the centre of Command3, then Start at the centre of Command1.
xdotool mousemove --window "$window" "$(scaled 548)" "$(scaled 80)" click 1
xdotool mousemove --window "$window" "$(scaled 844)" "$(scaled 96)" click 1
# Park the pointer off the buttons so that none shows hovered.
xdotool mousemove --window "$window" "$(scaled 600)" "$(scaled 490)"
sleep "$seconds"

mkdir -p "$(dirname "$out")"
import -silent -frame -window "$window" "$out"
echo "screenshot: $out"
