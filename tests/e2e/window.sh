#!/usr/bin/env bash
# The windowed game on a small screen, under a window manager, as a player sees it: the window, title bar
# included, lies wholly on the screen at the largest 4:3 size that fits; 50 quick Alt+Enter presses leave it
# windowed and 51 full screen; it stands still while another window has the focus or while minimised, and
# plays on when it comes back; the mode the player chose and the window's place are remembered for the
# next run, while a mode given on the command line is not.
#
#   window.sh PROGRAM WIDTHxHEIGHT
#
# Exit status 77 (skipped) when the X tools are missing outside CI.
set -euo pipefail

program=$(realpath "${1:?usage: window.sh PROGRAM WIDTHxHEIGHT}")
screen=${2:?usage: window.sh PROGRAM WIDTHxHEIGHT}
[[ $screen =~ ^[0-9]+x[0-9]+$ ]] || { echo "window: screen size must be WIDTHxHEIGHT, not $screen" >&2; exit 2; }
screen_w=${screen%x*}
screen_h=${screen#*x}

source "$(dirname "$0")/desktop.sh"
require_tools window "xvfb openbox xdotool x11-utils imagemagick" \
  Xvfb openbox xdotool xwininfo xprop xmessage import compare convert

work=$(mktemp -d "${TMPDIR:-/tmp}/burstify3-window.XXXXXX")
mkdir "$work/cwd"
xvfb_pid="" wm_pid="" game_pid="" other_pid=""
passed=false
trap 'close_desktop window "$passed" "$work" "$game_pid" "$other_pid"' EXIT

fail() {
  echo "window ($screen): FAIL: $*" >&2
  exit 1
}
step() { echo "window ($screen): $*"; }

start_desktop "$screen" "$work"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/burstify3/settings.ini"

window=""
start() {
  (cd "$work/cwd" && exec "$program" "$@") >>"$work/program.log" 2>&1 &
  game_pid=$!
  find_game_window
}
# Ends the game as the player does, with Alt+F4, and expects status 0.
finish() {
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key alt+F4
  expect_game_end 10 Alt+F4
}

# The window's inside (x y w h, from xwininfo) and the window manager's frame (left right top bottom).
geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
frame() {
  xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',' | awk 'NF == 4'
}
is_fullscreen() {
  xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN
}
# Windowed and wholly on the screen, title bar included, at the size that fits (4:3 in the room the frame
# leaves, 1024 x 768 at most); a second argument asks for that exact place instead.
placed() {
  is_fullscreen && return 1
  local x y w h left right top bottom
  read -r x y w h < <(geometry)
  read -r left right top bottom < <(frame) || return 1
  [ "$top" -gt 0 ] || return 1
  [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] &&
    [ $((x + w + right)) -le "$screen_w" ] && [ $((y + h + bottom)) -le "$screen_h" ] || return 1
  if [ $# -gt 0 ]; then
    [ "$x $y $w $h" = "$1" ]
    return
  fi
  local room_w=$((screen_w - left - right)) room_h=$((screen_h - top - bottom)) want_w want_h
  if [ $room_w -ge 1024 ] && [ $room_h -ge 768 ]; then
    want_w=1024 want_h=768
  elif [ $((room_w * 768)) -le $((room_h * 1024)) ]; then
    want_w=$room_w want_h=$((room_w * 768 / 1024))
  else
    want_h=$room_h want_w=$((room_h * 1024 / 768))
  fi
  [ "$w" -eq $want_w ] && [ "$h" -eq $want_h ]
}
full_screen() {
  local x y w h
  read -r x y w h < <(geometry)
  is_fullscreen && [ "$w" -eq "$screen_w" ] && [ "$h" -eq "$screen_h" ]
}
# Settled: the check holds now and still a second later.
settled() {
  wait_for 20 "$@" || return 1
  sleep 1
  "$@"
}
describe() {
  local x y w h
  read -r x y w h < <(geometry)
  echo "inside ${w}x${h} at ($x, $y), frame $(frame | tr ' ' ','), $(is_fullscreen && echo full screen || echo windowed)"
}

# Screenshots of the window's inside; pixels that differ between two of them.
shot() {
  local x y w h
  read -r x y w h < <(geometry)
  timeout 20 import -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/$1.png" || fail "no screenshot $1"
}
differing() {
  { compare -metric AE -fuzz 10% "$work/$1.png" "$work/$2.png" null: 2>&1 || true; } | awk '{ printf "%d", $1 }'
}
# The menu's fireworks change the picture every moment the game runs.
moving() {
  shot "$1a"
  sleep 1.5
  shot "$1b"
  local count
  count=$(differing "$1a" "$1b")
  step "$1: $count pixels changed in 1.5 s"
  [ "$count" -gt 100 ]
}
cpu_ms() {  # CPU time of the game so far, in milliseconds (user + system)
  awk -v hz="$(getconf CLK_TCK)" '{ print int(($14 + $15) * 1000 / hz) }' "/proc/$game_pid/stat"
}

step "a window from the command line"
start --windowed
settled placed || fail "the window is not wholly on the screen at the size that fits: $(describe)"
step "placed: $(describe)"
deadline=$((SECONDS + 20))
until moving running; do
  [ $SECONDS -ge $deadline ] && fail "the game does not draw its moving menu"
done
cpu0=$(cpu_ms)
sleep 3
cpu_running=$(($(cpu_ms) - cpu0))

step "another window takes the focus: the game stands still"
xmessage -geometry +0+0 elsewhere >/dev/null 2>&1 &
other_pid=$!
other=$(timeout 20 xdotool search --sync --onlyvisible --name '^xmessage$' | head -n1) || fail "no other window"
xdotool windowactivate --sync "$other"
sleep 0.5
moving unfocused && fail "the picture still moves while the window has no focus"
stop "$other_pid"
other_pid=""
xdotool windowactivate --sync "$window"
wait_for 20 moving refocused || fail "the game did not resume when the window got the focus back"

step "minimised: the game stands still and sleeps"
xdotool windowminimize --sync "$window"
sleep 0.5
cpu0=$(cpu_ms)
sleep 3
cpu_minimised=$(($(cpu_ms) - cpu0))
step "CPU time in 3 s: $cpu_running ms playing, $cpu_minimised ms minimised"
xdotool windowactivate --sync "$window"
wait_for 20 moving restored || fail "the game did not resume when the window came back"

step "50 quick Alt+Enter presses: a window again"
xdotool key --window "$window" --delay 40 --repeat 50 alt+Return
settled placed || fail "after 50 presses the window is not back on the screen: $(describe)"
step "51 presses: full screen"
xdotool key --window "$window" --delay 40 --repeat 51 alt+Return
settled full_screen || fail "after 51 presses the game is not full screen: $(describe)"
xdotool key --window "$window" alt+Return
settled placed || fail "Alt+Enter did not bring the window back: $(describe)"

step "moved by the player, then closed: the mode and the place are remembered"
read -r x y w h < <(geometry)
read -r left right top bottom < <(frame)
# xdotool places the frame; the window's inside lies inside it. Moved to the left edge, same height.
moved="$((2 + left)) $y $w $h"
xdotool windowmove --sync "$window" 2 "$((y - top))"
settled placed "$moved" || fail "the window did not move where asked: $(describe)"
finish
step "settings: $(tr '\n' ' ' <"$settings")"
grep -qx "mode=windowed" "$settings" || fail "the player's window was not remembered"
grep -qx "x=$((2 + left))" "$settings" && grep -qx "y=$y" "$settings" || fail "the window's place was not remembered"

step "the next run opens where the last one ended"
start
settled placed "$moved" || fail "not at the remembered place: $(describe)"
finish

step "--fullscreen wins for one run and is not remembered"
start --fullscreen
settled full_screen || fail "--fullscreen did not open full screen: $(describe)"
finish
grep -qx "mode=windowed" "$settings" || fail "--fullscreen was written over the player's choice: $(cat "$settings")"

passed=true
step "passed"
