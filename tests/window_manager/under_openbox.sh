#!/usr/bin/env bash
# Runs a program on a virtual X display of its own (Xvfb) with a window manager (openbox), as
# the window program meets a desktop: stacking, caption buttons and the mouse are the window
# manager's. Both are ended when the program ends.
#   under_openbox.sh PROGRAM [ARGS...]
set -euo pipefail
work="$(mktemp -d)"
xvfb_pid=""
openbox_pid=""
cleanup() {
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the descriptor given.
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 5>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!
# openbox announces itself early; its theme and desktops come when it is about to manage
# windows. A window mapped before that may be left unmanaged, so wait for them.
ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK _OB_THEME _NET_NUMBER_OF_DESKTOPS 2>/dev/null |
    grep -c -E 'window id|_OB_THEME\(UTF8_STRING\) =|_NET_NUMBER_OF_DESKTOPS\(CARDINAL\) =' |
    grep -q '^3$'
}
for _ in $(seq 200); do
  ready && break
  sleep 0.1
done
ready || {
  cat "$work/openbox.log" >&2
  echo "openbox did not start" >&2
  exit 1
}
sleep 0.5

export XDG_RUNTIME_DIR="$work"
export QT_QPA_PLATFORM=xcb
"$@"
