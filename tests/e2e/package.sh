#!/usr/bin/env bash
# Builds the Debian package from an optimised build, checks its metadata and contents, unpacks it into a
# scratch root (an arbitrary prefix) and plays it through on a wide screen, where every click goes through
# the letterbox scaling.
#
#   package.sh SOURCE_DIR BUILD_DIR
#
# Exit status 77 (skipped) when the packaging tools are missing outside CI.
set -euo pipefail

if [ $# -ne 2 ] || [ ! -f "$1/CMakeLists.txt" ]; then
  echo "usage: package.sh SOURCE_DIR BUILD_DIR (SOURCE_DIR holds the project's CMakeLists.txt)" >&2
  exit 2
fi
source_dir=$(realpath "$1")
build_dir=$2
here=$(dirname "$(realpath "$0")")

for tool in cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package: $tool is missing (install cmake dpkg-dev file desktop-file-utils appstream)" >&2
    [ "${CI:-}" = true ] && exit 1
    exit 77
  fi
done

fail() {
  echo "package: FAIL: $*" >&2
  exit 1
}
step() { echo "package: $*"; }

step "building the optimised program in $build_dir"
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBURSTIFY_TESTS=OFF \
  -DBURSTIFY_BENCH=OFF >"$build_dir.configure.log" 2>&1 || { cat "$build_dir.configure.log" >&2; fail "configure"; }
cmake --build "$build_dir" --target burstify3 -j2 >"$build_dir.build.log" 2>&1 ||
  { tail -n 40 "$build_dir.build.log" >&2; fail "build"; }
rm -f "$build_dir"/burstify3_*.deb
(cd "$build_dir" && cpack -G DEB) >"$build_dir.cpack.log" 2>&1 || { cat "$build_dir.cpack.log" >&2; fail "cpack"; }
debs=("$build_dir"/burstify3_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no burstify3_*.deb"
deb=${debs[0]}
step "built $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Package)" = burstify3 ] || fail "the package is not named burstify3"
depends=$(dpkg-deb -f "$deb" Depends)
step "depends: $depends"
for needed in libsdl2-2.0-0 libsdl2-image-2.0-0; do
  grep -qw -- "$needed" <<<"$depends" || fail "the package does not depend on $needed"
done
# A sanitizer build must never be what gets shipped.
! grep -q asan <<<"$depends" || fail "the package depends on the address sanitizer runtime"

root=$(mktemp -d "${TMPDIR:-/tmp}/burstify3-deb.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
usr="$root/usr"
expected=(bin/burstify3 share/burstify3/FGDbig.fnt share/burstify3/FGDsmall.fnt share/burstify3/scores.BST3
  share/burstify3/Images/B3_background.png share/applications/burstify3.desktop
  share/metainfo/org.burstify.burstify3.metainfo.xml)
for icon in "$source_dir"/packaging/icons/hicolor/*/apps/burstify3.png; do
  [ -f "$icon" ] && expected+=("share/icons/hicolor/${icon#"$source_dir"/packaging/icons/hicolor/}")
done
for path in "${expected[@]}"; do
  [ -e "$usr/$path" ] || fail "the package lacks /usr/$path"
done
[ -x "$usr/bin/burstify3" ] || fail "/usr/bin/burstify3 is not executable"
desktop-file-validate "$usr/share/applications/burstify3.desktop" || fail "invalid desktop entry"
# The whole tree: the metainfo, and the desktop entry and icons it refers to.
appstreamcli validate-tree --no-net "$root" >/dev/null || fail "invalid AppStream metainfo"

# Without a display the program stops at once (status 1) after it has looked for its data, so the log shows
# whether it found it. Started from the root folder, through a symbolic link (as from /usr/games), and as a
# lone copy that has no data beside it.
mkdir "$root/elsewhere" "$root/lone"
ln -s "$usr/bin/burstify3" "$root/elsewhere/burstify3-link"
cp "$usr/bin/burstify3" "$root/lone/burstify3"
cases=(
  "/|$usr/bin/burstify3|found"
  "$root/elsewhere|$root/elsewhere/burstify3-link|found"
  "$root/elsewhere|$root/lone/burstify3|missing"
)
for case in "${cases[@]}"; do
  IFS='|' read -r cwd program expect <<<"$case"
  status=0
  log=$(cd "$cwd" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 20 "$program" 2>&1) || status=$?
  [ "$status" -eq 1 ] || fail "$program without a display ended with status $status, not 1: $log"
  grep -q "Can't open the window" <<<"$log" || fail "$program without a display: no window error in: $log"
  if [ "$expect" = found ]; then
    ! grep -q "Can't find the game's data" <<<"$log" || fail "$program from $cwd did not find its data: $log"
  else
    grep -q "Can't find the game's data (FGDbig.fnt) in .*; looking for it in the current folder" <<<"$log" ||
      fail "$program with no data beside it did not say so: $log"
  fi
  step "started $program from $cwd: data $expect as expected"
done

# The installed data is read-only to the game: nothing in it changes or appears while it plays.
(cd "$usr/share/burstify3" && find . -type f -exec md5sum {} + | sort -k2) >"$root/data-before"
"$here/play-through.sh" "$usr/bin/burstify3" 1920x1080
(cd "$usr/share/burstify3" && find . -type f -exec md5sum {} + | sort -k2) >"$root/data-after"
diff "$root/data-before" "$root/data-after" >&2 || fail "the game changed its installed data folder"
