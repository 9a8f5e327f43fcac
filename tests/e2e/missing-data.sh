#!/usr/bin/env bash
# The program started where it cannot find the game's data must say where it looked and what each place
# lacked, and end at once with a non-zero status, before it opens any window (so no X display is needed).
#
#   missing-data.sh PROGRAM DATA_DIR
#
# The program is copied into a scratch folder, so that the data beside it or in its build tree is not
# found, and started from folders that hold none, part, or a sabotaged copy of the data.
set -euo pipefail

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -d "$2" ]; then
  echo "usage: missing-data.sh PROGRAM DATA_DIR" >&2
  exit 2
fi
program=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/burstify3-missing-data.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin/a/b/c" "$work/empty"
cp "$program" "$work/bin/a/b/c/burstify3"

failed=0
# check NAME FOLDER EXPECTED: run from FOLDER, expect status 1 and EXPECTED in the message.
check() {
  local name=$1 folder=$2 expected=$3 status=0
  (cd "$folder" && timeout 30 "$work/bin/a/b/c/burstify3") >"$work/out.log" 2>&1 || status=$?
  if [ "$status" -ne 1 ] || ! grep -qF "Can't find the game's data; looked in" "$work/out.log" ||
     ! grep -qF "$expected" "$work/out.log"; then
    echo "missing-data: FAIL: $name: status $status (want 1), output:" >&2
    sed 's/^/  /' "$work/out.log" >&2
    failed=1
  else
    echo "missing-data: $name: status 1, $(grep -F "Can't find" "$work/out.log" | head -1)"
  fi
}

check "no data anywhere" "$work/empty" "$work/empty (no FGDbig.fnt)"

cp -r "$data" "$work/no-font"
rm "$work/no-font/FGDbig.fnt"
check "the big font missing" "$work/no-font" "$work/no-font (no FGDbig.fnt)"

# A FIFO in the font's place must neither hang the start nor pass for the font.
cp -r "$data" "$work/fifo-font"
rm "$work/fifo-font/FGDsmall.fnt"
mkfifo "$work/fifo-font/FGDsmall.fnt"
check "the small font a FIFO" "$work/fifo-font" "$work/fifo-font (no FGDsmall.fnt)"

exit $failed
