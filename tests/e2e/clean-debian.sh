#!/usr/bin/env bash
# Installs the Debian package with apt into a fresh, minimal Debian 12 (debootstrap), reads its manual page
# with `man 6 burstify3` there and plays the installed program through, started by the desktop entry's
# command, on a 1280 x 800 screen: proves that the package's dependencies are complete and that it runs
# where nothing else of ours is installed.
#
#   clean-debian.sh DEB_DIR SCRATCH_DIR
#
# DEB_DIR holds the burstify3_*.deb that the package test built. Needs root (debootstrap, chroot and a
# /proc mount); exits 77 (skipped), saying why, on a machine that does not allow them.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: clean-debian.sh DEB_DIR SCRATCH_DIR" >&2
  exit 2
fi
debs=("$1"/burstify3_*.deb)
[ -f "${debs[0]}" ] || { echo "clean-debian: FAIL: no burstify3_*.deb in $1" >&2; exit 1; }
deb=$(realpath "${debs[0]}")
scratch=$(realpath -m "$2")
here=$(dirname "$(realpath "$0")")

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "clean-debian: FAIL: $*" >&2
  exit 1
}
step() { echo "clean-debian: $*"; }

[ "$(id -u)" = 0 ] || skip "installing into a fresh Debian needs root"
command -v debootstrap >/dev/null 2>&1 || skip "debootstrap is not installed (tools/ensure-packages debootstrap)"

# The mirror the machine's own packages come from, so that the test reaches only what the machine does.
mirror=$(sed -n 's/^URIs: *\(http[^ ]*\/debian\)\/\{0,1\} *$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
  head -n1)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $2 ~ /^http.*\/debian\/?$/ { print $2; exit }' \
  /etc/apt/sources.list 2>/dev/null || true)
mirror=${mirror:-http://deb.debian.org/debian}

root="$scratch/root"
mounted=false
cleanup() {
  set +e
  $mounted && umount "$root/proc"
  # Never remove a tree that still has something mounted in it.
  if ! mountpoint -q "$root/proc" 2>/dev/null; then rm -rf "$scratch"; fi
  return 0
}
trap cleanup EXIT
if mountpoint -q "$root/proc" 2>/dev/null; then umount "$root/proc" || fail "$root/proc is still mounted"; fi
rm -rf "$scratch"
mkdir -p "$scratch"

step "making a minimal Debian 12 from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$scratch/debootstrap.log" 2>&1 ||
  { tail -n 20 "$scratch/debootstrap.log" >&2; fail "debootstrap could not make a Debian 12 root"; }
# The program finds its data through /proc/self/exe.
mount -t proc proc "$root/proc" 2>/dev/null || skip "this machine does not allow mounting /proc in a chroot"
mounted=true
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$root/tmp/"

step "installing $(basename "$deb") with apt"
chroot "$root" sh -c "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/$(basename "$deb")" \
  >"$scratch/apt.log" 2>&1 || { tail -n 30 "$scratch/apt.log" >&2; fail "apt could not install the package"; }
step "installed with $(grep -c '^Setting up' "$scratch/apt.log") packages set up"

# The manual page as a user reaches it (man-db is no dependency of the game, so it comes after).
chroot "$root" sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends man-db" \
  >"$scratch/apt-man.log" 2>&1 || { tail -n 30 "$scratch/apt-man.log" >&2; fail "apt could not install man-db"; }
page=$(chroot "$root" env MANWIDTH=80 MANPAGER=cat man 6 burstify3 2>&1) || fail "man 6 burstify3: $page"
grep -q "^BURSTIFY3(6)" <<<"$page" || fail "man 6 burstify3 shows no burstify3(6) page: $page"
step "man 6 burstify3 shows the page ($(wc -l <<<"$page") lines)"

# Started the way the desktop's menu starts it: the desktop entry's command on a Debian user's PATH.
menu_command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/burstify3.desktop" | sed 's/ *%[A-Za-z]//g')
[ -n "$menu_command" ] || fail "the installed desktop entry has no Exec line"
user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
[ "$(chroot "$root" env PATH="$user_path" sh -c "command -v $menu_command")" = /usr/games/burstify3 ] ||
  fail "the desktop entry's command '$menu_command' does not find /usr/games/burstify3"

# X clients reach the display through its abstract socket, which a chroot does not hide.
cat >"$scratch/burstify3" <<EOF
#!/bin/sh
exec chroot "$root" env DISPLAY="\$DISPLAY" HOME=/root PATH="$user_path" sh -c "exec $menu_command"
EOF
chmod +x "$scratch/burstify3"
"$here/play-through.sh" "$scratch/burstify3" 1280x800
