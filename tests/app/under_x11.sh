#!/bin/sh
# Runs a test program on a real X server with a window manager, as an operator's desktop has:
# a private Xvfb display, openbox on it, the program on Qt's xcb platform. Pointer clicks the
# test makes with xdotool go through the X server like a hand's. QH_X_SCREEN sets the screen
# (default 1600x1000x24).
# Exit 77 (the test is skipped) only when no X server can be started here.
set -u

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed, no X display can be started" >&2
    exit 77
fi
for tool in openbox xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is missing: scripts/setup.sh installs it" >&2
        exit 1
    fi
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
finish() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT INT TERM

# Xvfb picks a free display number and writes it to descriptor 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${QH_X_SCREEN:-1600x1000x24}" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        cat "$work/xvfb.log" >&2
        echo "SKIP: the X server did not start" >&2
        exit 77
    fi
    sleep 0.1
    i=$((i + 1))
done
if [ ! -s "$work/display" ]; then
    echo "SKIP: the X server did not start in time" >&2
    exit 77
fi
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

HOME="$work" openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
# The window manager is up once it has claimed the screen.
i=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$wm_pid" 2>/dev/null || [ $i -ge 100 ]; then
        cat "$work/wm.log" >&2
        echo "the window manager did not start" >&2
        exit 1
    fi
    sleep 0.1
    i=$((i + 1))
done

QT_QPA_PLATFORM=xcb "$@"
