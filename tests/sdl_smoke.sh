#!/usr/bin/env bash
# Runs a program that needs a desktop on a virtual X server of its own: Xvfb at 1280 x 1024 (or the size
# given), with openbox as the window manager where it is installed (full screen goes through a window
# manager, as on a real desktop). Exits 77, which ctest counts as skipped, when no X server can be
# started, saying why.
#   tests/sdl_smoke.sh [--screen WIDTHxHEIGHT] PROGRAM [ARGS...]
set -u

screen=1280x1024
if [ "${1:-}" = --screen ]; then
  if ! [[ "${2:-}" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]]; then
    echo "usage: $0 [--screen WIDTHxHEIGHT] PROGRAM [ARGS...]" >&2
    exit 2
  fi
  screen=$2
  shift 2
fi

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: no virtual X server: Xvfb is not installed (tools/ensure-packages xvfb)"
  exit 77
fi

# Xvfb picks a free display number itself and writes it to fd 3: several of these may run at once, and
# guessing a free number (as xvfb-run -a does) races with the others.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -f "$display_file"
}
trap cleanup EXIT

for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
display=$(tr -dc 0-9 <"$display_file")
if [ -z "$display" ]; then
  echo "SKIPPED: Xvfb could not be started (it exited or gave no display number within 10 s); nothing was tested"
  exit 77
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY

if command -v openbox >/dev/null 2>&1; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  # Let the window manager take the screen before the first window maps (its first start on a fresh,
  # busy machine can take many seconds).
  for _ in $(seq 450); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
fi

"$@"
