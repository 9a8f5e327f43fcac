#!/usr/bin/env bash
# Plays the real program as a player would, on a virtual X display with a window manager: waits for the
# window, clicks "Start Game", "Play!", waits for rockets, clicks "E" and "Exit", and checks that the
# screen changed where it should and that the program ends with status 0.
#
#   play-through.sh PROGRAM [WIDTHxHEIGHT]
#
# The program is started from an empty scratch folder, so it must find its data by itself. The clicks are
# given in the game's 1024 x 768 logical screen and mapped through the letterbox scaling of the window.
# Exit status 77 (skipped) when the X tools are missing outside CI.
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: play-through.sh PROGRAM [WIDTHxHEIGHT] (PROGRAM must be an executable file)" >&2
  exit 2
fi
program=$(realpath "$1")
screen=${2:-1024x768}
[[ $screen =~ ^[0-9]+x[0-9]+$ ]] || { echo "play-through: screen size must be WIDTHxHEIGHT, not $screen" >&2; exit 2; }
screen_w=${screen%x*}
screen_h=${screen#*x}

source "$(dirname "$0")/desktop.sh"
require_tools play-through "xvfb openbox xdotool imagemagick" Xvfb openbox xdotool import compare convert

work=$(mktemp -d "${TMPDIR:-/tmp}/burstify3-e2e.XXXXXX")
mkdir "$work/cwd"
xvfb_pid="" wm_pid="" game_pid=""
passed=false
trap 'close_desktop play-through "$passed" "$work" "$game_pid"' EXIT

fail() {
  echo "play-through ($screen): FAIL: $*" >&2
  exit 1
}
step() { echo "play-through ($screen): $*"; }

start_desktop "$screen" "$work"

# Sanitizer builds: no leak check here. The system's D-Bus and GL libraries keep allocations to the end of
# the process, and the game by design keeps its objects until the process ends; the unit tests check leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
# Settings of its own: the player's remembered window must not steer the test, nor the test change it.
export XDG_CONFIG_HOME="$work/config"
(cd "$work/cwd" && exec "$program") >"$work/program.log" 2>&1 &
game_pid=$!

step "waiting for the window"
find_game_window

# Full screen: the window manager gives the window the whole screen.
full_screen() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" = "$screen_w" ] && [ "$HEIGHT" = "$screen_h" ]
}
wait_for 30 full_screen || fail "the window did not become full screen ($screen)"
eval "$(xdotool getwindowgeometry --shell "$window")"
win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT

# Logical point -> screen point through the letterbox: scale s = min(W/1024, H/768), picture centred.
read -r scale off_x off_y < <(awk -v w="$win_w" -v h="$win_h" 'BEGIN {
  s = w / 1024; if (h / 768 < s) s = h / 768
  printf "%.6f %d %d\n", s, int((w - 1024 * s) / 2), int((h - 768 * s) / 2) }')
to_screen() { awk -v x="$1" -v y="$2" -v s="$scale" -v ox="$((win_x + off_x))" -v oy="$((win_y + off_y))" \
  'BEGIN { printf "%d %d\n", ox + x * s, oy + y * s }'; }
# A logical rectangle as an ImageMagick geometry on the screenshot.
region() {
  awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v s="$scale" -v ox="$((win_x + off_x))" -v oy="$((win_y + off_y))" \
    'BEGIN { printf "%dx%d+%d+%d\n", w * s, h * s, ox + x * s, oy + y * s }'
}

click() {
  local name=$1 px py
  read -r px py < <(to_screen "$2" "$3")
  step "clicking \"$name\" at logical ($2, $3), screen ($px, $py)"
  xdotool mousemove --sync "$px" "$py"
  # Let a frame see the cursor over the button before the press.
  sleep 0.3
  xdotool click 1
  [ "$name" = Exit ] || kill -0 "$game_pid" 2>/dev/null || fail "the program ended after clicking \"$name\""
}

shot() {
  timeout 20 import -window root "$work/$1.png" || fail "no screenshot $1"
}

# Pixels of a region that differ by more than the fuzz between two screenshots (translucent particles
# behind the panel stay under it; text, panels and rockets do not).
differing() {
  local geometry
  geometry=$(region "$3" "$4" "$5" "$6")
  convert "$work/$1.png" -crop "$geometry" +repage "$work/a.png"
  convert "$work/$2.png" -crop "$geometry" +repage "$work/b.png"
  # AE prints large counts in exponent form.
  { compare -metric AE -fuzz 20% "$work/a.png" "$work/b.png" null: 2>&1 || true; } | awk '{ printf "%d", $1 }'
}
changed() {
  local count
  count=$(differing "$1" "$2" "${@:3:4}")
  step "$1 vs $2: $count pixels differ"
  [ "$count" -gt 500 ]
}
# Takes screenshot AFTER again and again until it differs from BEFORE in the region, for up to 20 s: a
# loaded machine may take a while to draw what a click changed, and a fixed wait would fail there.
shot_changed() {
  local before=$1 after=$2 deadline=$((SECONDS + 20))
  shift 2
  until shot "$after" && changed "$before" "$after" "$@"; do
    [ $SECONDS -ge $deadline ] && fail "$after should differ from $before in ($1, $2, $3 x $4) but does not"
    sleep 0.2
  done
}
# Mean brightness of a logical region of a screenshot, 0 to 1.
brightness() {
  convert "$work/$1.png" -crop "$(region "$2" "$3" "$4" "$5")" +repage -format '%[fx:mean]' info:
}

# The text panel of the menu screens: 920 x 412 at (52, 204).
panel=(52 204 920 412)

# The first frames come a moment after the window appears: wait for the light panel of the welcome text.
deadline=$((SECONDS + 20))
until shot welcome && awk -v b="$(brightness welcome "${panel[@]}")" 'BEGIN { exit !(b > 0.6) }'; do
  [ $SECONDS -ge $deadline ] && fail "the welcome panel was not drawn within 20 s"
  sleep 0.2
done
# Letterbox bars stay black; only a wider screen has them.
if [ "$off_x" -gt 2 ]; then
  bar=$(convert "$work/welcome.png" -crop "$((off_x - 1))x$win_h+$win_x+$win_y" -format '%[fx:maxima]' info:)
  step "left letterbox bar brightness: $bar"
  awk -v b="$bar" 'BEGIN { exit !(b < 0.02) }' || fail "the letterbox bar is not black"
fi

click "Start Game" 152 82
shot_changed welcome rules "${panel[@]}"

click "Play!" 820 514
shot_changed rules play1 "${panel[@]}"
step "waiting for rockets"
# Rockets rise from the bottom every frame: two moments of play differ there.
sleep 1
shot_changed play1 play2 100 560 830 208

click "E" 45 45
shot_changed play2 menu "${panel[@]}"

click "Exit" 872 82
step "waiting for the program to end"
expect_game_end 20 '"Exit"'
# It found all its data: no picture, font or score file failed to load.
! grep -iE "can't|incorrect|fail|error" "$work/program.log" >&2 || fail "the program logged a failure"
# The game writes no file, wherever it is started.
[ -z "$(ls -A "$work/cwd")" ] || fail "the program wrote into the folder it was started from: $(ls -A "$work/cwd")"
passed=true
step "passed"
