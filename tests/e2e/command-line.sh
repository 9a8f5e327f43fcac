#!/usr/bin/env bash
# The real program's command line: what each option prints, on which stream, and the exit status. The
# options that start the game are run without a display, where the game stops with status 1 after
# reading them (status 2 would mean the line was refused).
#
#   command-line.sh PROGRAM DATA_DIR
set -uo pipefail

program=${1:?usage: command-line.sh PROGRAM DATA_DIR}
data=${2:?usage: command-line.sh PROGRAM DATA_DIR}
work=$(mktemp -d "${TMPDIR:-/tmp}/burstify3-cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME STATUS STDOUT-PATTERN STDERR-PATTERN ARGS...: a pattern of "" means the stream is empty.
check() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4
  shift 4
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/config" "$program" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  local problem=""
  [ "$status" -eq "$want_status" ] || problem+=" status $status, not $want_status;"
  if [ -z "$want_out" ]; then
    [ -s "$work/out" ] && problem+=" standard output not empty;"
  else
    grep -Eq -- "$want_out" "$work/out" || problem+=" standard output lacks /$want_out/;"
  fi
  if [ -z "$want_err" ]; then
    [ -s "$work/err" ] && problem+=" standard error not empty;"
  else
    grep -Eq -- "$want_err" "$work/err" || problem+=" standard error lacks /$want_err/;"
  fi
  if [ -n "$problem" ]; then
    echo "command-line: FAIL: $name ($*):$problem" >&2
    sed 's/^/  out: /' "$work/out" >&2
    sed 's/^/  err: /' "$work/err" >&2
    failures=$((failures + 1))
  else
    echo "command-line: ok: $name"
  fi
}

usage='^Usage: burstify3 \[OPTION\]\.\.\.'
check "--help prints usage on standard output" 0 "$usage" "" --help
check "--help lists --render" 0 "--render=MODE" "" --help
check "--version names the program, version and homepage" 0 '^burstify3 [0-9]+\.[0-9]+' "" --version
check "--version gives the homepage" 0 '^https://burstify\.example\.org/$' "" --version
check "an unknown option: usage on standard error" 2 "" "unrecognized option '--bogus'" --bogus
check "the usage follows the error" 2 "" "$usage" --bogus
check "a bad render mode" 2 "" "invalid value 'blurry' for '--render'" --render=blurry
check "a missing value" 2 "" "option '--data' requires an argument" --data
check "an argument after --" 2 "" "unexpected argument '--help'" -- --help
check "a data folder that is not there" 1 "" "Can't find the game's data; looked in $work/none" --data "$work/none"
# An answer that could not be written is no success.
for option in --help --version; do
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/config" "$program" "$option" >/dev/full 2>"$work/err"
  status=$?
  if [ "$status" -eq 1 ] && grep -q "write error" "$work/err"; then
    echo "command-line: ok: $option into a full disk fails"
  else
    echo "command-line: FAIL: $option into a full disk: status $status, not 1 with a write error" >&2
    sed 's/^/  err: /' "$work/err" >&2
    failures=$((failures + 1))
  fi
done
# Accepted lines start the game, which has no display here: status 1 and no usage.
for line in "--windowed" "--fullscreen" "--render=sharp" "--render smooth" "--render=fast --windowed" \
  "--render auto --fullscreen" "--data $data" "--win --rend=fast" "--windowed --"; do
  # shellcheck disable=SC2086
  check "starts the game: $line" 1 "" "no display" $line
  grep -q "Usage" "$work/err" && { echo "command-line: FAIL: $line was refused" >&2; failures=$((failures + 1)); }
done

[ "$failures" -eq 0 ] || { echo "command-line: $failures check(s) failed" >&2; exit 1; }
echo "command-line: all checks passed"
