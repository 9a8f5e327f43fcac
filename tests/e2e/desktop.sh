# Sourced by the end-to-end scripts that play the real program on a desktop of their own: a virtual X
# server with a window manager, the tools they need, and the waiting, stopping and cleaning up around them.
# The sourcing script defines fail MESSAGE (which exits) before it calls these.

# require_tools NAME HINT TOOL...: each tool must be on the PATH. Outside CI a missing one skips the test
# (status 77) with HINT saying what to install; on CI it fails.
require_tools() {
  local name=$1 hint=$2 tool
  shift 2
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$name: $tool is missing (install $hint)" >&2
      [ "${CI:-}" = true ] && exit 1
      exit 77
    fi
  done
}

# close_desktop NAME PASSED WORK PID...: the clean-up of an exit trap. Stops the given processes (the game
# and any others), then the window manager and the X server; keeps WORK with the program's log when the
# test did not pass. Every step runs, whatever failed before.
close_desktop() {
  local name=$1 passed=$2 work=$3 pid
  shift 3
  set +e
  for pid in "$@"; do stop "$pid"; done
  stop "$wm_pid"
  stop "$xvfb_pid"
  if $passed; then
    rm -rf "$work"
  else
    echo "$name: screenshots and logs kept in $work" >&2
    [ -s "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" >&2
  fi
  return 0
}

# expect_game_end SECONDS WHAT: game_pid must end within the seconds after WHAT, with status 0.
expect_game_end() {
  local seconds=$1 what=$2 status=0
  wait_for "$seconds" game_ended || fail "the game did not end within $seconds s of $what"
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
}
game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }

# Polls a command until it succeeds or the seconds run out.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

# Asks a process to end, and ends it for sure after 5 s: a stuck program must never hang the test.
stop() {
  local pid=$1 tries=50
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  while kill -0 "$pid" 2>/dev/null && [ $tries -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# start_desktop WIDTHxHEIGHT DIR: Xvfb of that size with openbox on it, their logs in DIR; sets DISPLAY,
# xvfb_pid and wm_pid. Xvfb picks a display number of its own: other test runs may have displays too.
start_desktop() {
  local size=$1 dir=$2
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_for 15 grep -q . "$dir/display" || fail "the virtual display did not start"
  DISPLAY=":$(head -n1 "$dir/display")"
  export DISPLAY
  # The window manager is up once it announces its desktops. On a fresh, busy machine its first start can
  # be slow (font caches are built) or die; it gets a second chance, and its log is shown if both fail.
  local attempt
  for attempt in 1 2; do
    openbox --sm-disable >>"$dir/openbox.log" 2>&1 &
    wm_pid=$!
    wait_for 45 wm_ready_or_gone "$wm_pid"
    if kill -0 "$wm_pid" 2>/dev/null && xdotool get_num_desktops >/dev/null 2>&1; then
      return 0
    fi
    stop "$wm_pid"
    echo "desktop: the window manager did not come up (attempt $attempt); its log:" >&2
    sed 's/^/  openbox: /' "$dir/openbox.log" >&2
  done
  sed 's/^/  xvfb: /' "$dir/xvfb.log" >&2
  fail "the window manager did not start"
}

# Succeeds once the window manager announces its desktops, or once it has died: waiting longer is useless.
wm_ready_or_gone() {
  kill -0 "$1" 2>/dev/null || return 0
  xdotool get_num_desktops
}

# Sets window to the game's visible window once it appears (30 s at most), while game_pid runs. Searched
# again and again rather than with --sync: an OpenGL renderer re-creates the program's first (hidden)
# window, and a search that meets a window while it is destroyed stops with an X error.
find_game_window() {
  window=""
  local deadline=$((SECONDS + 30))
  until window=$(xdotool search --onlyvisible --name '^Burstify 3$' 2>/dev/null | head -n1) && [ -n "$window" ]; do
    [ $SECONDS -ge $deadline ] && fail "no window titled \"Burstify 3\" within 30 s"
    kill -0 "$game_pid" 2>/dev/null || fail "the program ended before its window appeared"
    sleep 0.1
  done
}
