#!/usr/bin/env bash
# Takes a screenshot of the real Korvella window, with its frame, caption and icon, after a few
# seconds of flight with the opening inputs, under a private Xvfb with the Openbox window manager.
#
#   scripts/screenshot.sh [PROGRAM] [OUT.png]     (defaults: build/bin/korvella, docs/window.png)
#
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

if [[ -z ${KORVELLA_SHOT_INSIDE:-} ]]; then
    [[ -x $program ]] || { echo "screenshot: no program at $program; build first" >&2; exit 1; }
    export KORVELLA_SHOT_INSIDE=1
    exec xvfb-run --auto-servernum \
        --server-args="-screen 0 $(scaled 1280)x$(scaled 800)x24 -nolisten tcp" \
        bash "$0" "$program" "$out"
fi

export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8
# Only a scale asked for is passed on: unscaled, the program sees the environment as it was.
if [[ $scale != 1 ]]; then export QT_SCALE_FACTOR=$scale; fi
unset WAYLAND_DISPLAY
wm=""
pid=""
trap 'kill $pid $wm 2>/dev/null || true' EXIT
openbox >/dev/null 2>&1 &
wm=$!
# A window mapped while the window manager is still starting can be left unmanaged and unmapped;
# Openbox publishes its client list once it has taken over the screen.
deadline=$((SECONDS + 20))
until [[ $(xprop -root _NET_CLIENT_LIST) == *"window id"* ]]; do
    ((SECONDS < deadline)) || { echo "screenshot: the window manager did not start" >&2; exit 1; }
    sleep 0.1
done
"$program" >/dev/null 2>&1 &
pid=$!

# Found once the window manager has framed it. No early-closing pipes ("| head", "| grep -q"):
# under pipefail the writer's SIGPIPE would count as a failure.
find_window() {
    local found
    found=$(xdotool search --onlyvisible --name '^Корвелла$' 2>/dev/null) || return 1
    window=${found%%$'\n'*}
    [[ -n $window && $(xprop -id "$window" _NET_FRAME_EXTENTS) == *=* ]]
}
window=""
deadline=$((SECONDS + 20))
until find_window; do
    ((SECONDS < deadline)) || { echo "screenshot: no framed window appeared" >&2; exit 1; }
    sleep 0.1
done

# Enter data at the centre of Command3, then Start at the centre of Command1.
xdotool mousemove --window "$window" "$(scaled 548)" "$(scaled 80)" click 1
xdotool mousemove --window "$window" "$(scaled 844)" "$(scaled 96)" click 1
# Park the pointer off the buttons so that none shows hovered.
xdotool mousemove --window "$window" "$(scaled 600)" "$(scaled 490)"
sleep "$seconds"

mkdir -p "$(dirname "$out")"
import -silent -frame -window "$window" "$out"
echo "screenshot: $out"
