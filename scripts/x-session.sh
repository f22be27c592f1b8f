# A private X session for driving the real program: Xvfb with the Openbox window manager, the
# program started on it, and its window found once the window manager has framed it. Shared by
# the end-to-end tests and the screenshot script; source it, then:
#
#   xsession_enter WIDTHxHEIGHT "$0" "$@"   re-runs the calling script inside its own Xvfb
#                                          (returns at once when already inside)
#   xsession_prepare                       only the work folder and the stop on exit, for a
#                                          script that runs without an X server of its own
#   xsession_start_wm                      starts Openbox and waits until it manages the screen
#   xsession_launch PROGRAM [ARGS...]      starts the program; output in $xsession_work/out.log
#   xsession_find_window CAPTION           waits for the framed window; sets xsession_window
#   wait_for SECONDS COMMAND...            polls COMMAND until it succeeds or the time is up
#   xsession_copy_field WINDOW X Y         clicks the text field at X,Y of WINDOW and prints its
#                                          whole text, copied out through the clipboard
#   window_defaults FLIGHTLOG              sets the array window_defaults to the window's six
#                                          launch defaults, in order, as flightlog's --help
#                                          gives them
#
# Everything started is stopped, and $xsession_work removed, when the calling script exits.

xsession_fail() {
    echo "${xsession_name:-x-session}: FAIL: $*" >&2
    exit 1
}

wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

window_defaults() {
    local help line
    help=$("$1" --help) || xsession_fail "$1 --help failed"
    window_defaults=()
    # One "(window default X)" on each of the six launch inputs' lines, in their order.
    local pattern='\(window default ([^)]+)\)'
    while IFS= read -r line; do
        if [[ $line =~ $pattern ]]; then window_defaults+=("${BASH_REMATCH[1]}"); fi
    done <<<"$help"
    ((${#window_defaults[@]} == 6)) ||
        xsession_fail "$1 --help gives ${#window_defaults[@]} window defaults, not 6"
}

xsession_copy_field() {
    local window=$1 x=$2 y=$3 copied=""
    # A marker put there first tells the field's copy from whatever the clipboard held before.
    local marker="x-session marker $RANDOM$RANDOM"
    printf '%s' "$marker" | xclip -i -selection clipboard
    xdotool mousemove --window "$window" "$x" "$y" click 1
    xdotool key --clearmodifiers ctrl+a ctrl+c
    xsession_clipboard_changed() {
        copied=$(xclip -o -selection clipboard 2>/dev/null) && [[ $copied != "$marker" ]]
    }
    wait_for 10 xsession_clipboard_changed ||
        xsession_fail "nothing was copied from the field at $x,$y"
    printf '%s\n' "$copied"
}

xsession_enter() {
    local screen=$1
    shift
    if [[ -z ${KORVELLA_XSESSION_INSIDE:-} ]]; then
        export KORVELLA_XSESSION_INSIDE=1
        exec xvfb-run --auto-servernum --server-args="-screen 0 ${screen}x24 -nolisten tcp" \
            bash "$@"
    fi
    export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8
    unset WAYLAND_DISPLAY
    xsession_prepare
}

xsession_prepare() {
    xsession_work=$(mktemp -d)
    xsession_pids=()
    trap xsession_cleanup EXIT
}

xsession_cleanup() {
    ((${#xsession_pids[@]} == 0)) || kill "${xsession_pids[@]}" 2>/dev/null || true
    ((${#xsession_pids[@]} == 0)) || wait "${xsession_pids[@]}" 2>/dev/null || true
    rm -rf "$xsession_work"
}

xsession_start_wm() {
    openbox >"$xsession_work/wm.log" 2>&1 &
    xsession_pids+=($!)
    # A window mapped while the window manager is still starting can be left unmanaged and
    # unmapped; Openbox publishes its client list once it has taken over the screen.
    wm_ready() { [[ $(xprop -root _NET_CLIENT_LIST) == *"window id"* ]]; }
    wait_for 20 wm_ready || xsession_fail "the window manager did not start: $(cat "$xsession_work/wm.log")"
}

xsession_launch() {
    "$@" >"$xsession_work/out.log" 2>&1 &
    xsession_pids+=($!)
}

xsession_find_window() {
    local caption=$1
    xsession_window=""
    # Framed once the window manager has published its allowed actions. No early-closing pipes
    # ("| head", "| grep -q"): under pipefail the writer's SIGPIPE would count as a failure.
    framed() {
        local found
        found=$(xdotool search --onlyvisible --name "^${caption}\$" 2>/dev/null) || return 1
        xsession_window=${found%%$'\n'*}
        [[ -n $xsession_window && $(xprop -id "$xsession_window" _NET_WM_ALLOWED_ACTIONS) == *=* &&
            $(xprop -id "$xsession_window" _NET_FRAME_EXTENTS) == *=* ]]
    }
    wait_for 20 framed ||
        xsession_fail "no window captioned $caption appeared; program output: $(cat "$xsession_work/out.log")"
}
