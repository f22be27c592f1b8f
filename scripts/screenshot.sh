#!/usr/bin/env bash
# Takes a screenshot of the real Korvella window, with its frame, caption and icon, after a few
# seconds of flight with the opening inputs, under a private Xvfb with the Openbox window manager.
#
#   scripts/screenshot.sh [PROGRAM] [OUT.png]     (defaults: build/bin/korvella, docs/window.png)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$here/build/bin/korvella}")
out=$(realpath -m "${2:-$here/docs/window.png}")
seconds=${KORVELLA_SHOT_SECONDS:-3}

if [[ -z ${KORVELLA_SHOT_INSIDE:-} ]]; then
    [[ -x $program ]] || { echo "screenshot: no program at $program; build first" >&2; exit 1; }
    export KORVELLA_SHOT_INSIDE=1
    exec xvfb-run --auto-servernum --server-args='-screen 0 1280x800x24 -nolisten tcp' \
        bash "$0" "$program" "$out"
fi

export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8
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
xdotool mousemove --window "$window" 548 80 click 1
xdotool mousemove --window "$window" 844 96 click 1
# Park the pointer off the buttons so that none shows hovered.
xdotool mousemove --window "$window" 600 490
sleep "$seconds"

mkdir -p "$(dirname "$out")"
import -silent -frame -window "$window" "$out"
echo "screenshot: $out"
