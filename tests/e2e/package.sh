#!/usr/bin/env bash
# Builds the Debian package from an optimised build, checks its metadata and contents, runs lintian on it
# (no error, no warning), reads its manual page, unpacks it into a scratch root (an arbitrary prefix) and
# plays it through, started by its desktop entry's command, on a wide screen, where every click goes
# through the letterbox scaling.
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

for tool in cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli lintian man; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package: $tool is missing (install cmake dpkg-dev file desktop-file-utils appstream lintian man-db)" >&2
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
[ "$(dpkg-deb -f "$deb" Homepage)" = "$(sed -n 's/^#define BURSTIFY_HOMEPAGE "\(.*\)"$/\1/p' \
  "$build_dir/generated/build_info.h")" ] || fail "the package's homepage is not the build's BURSTIFY_HOMEPAGE"

# What a distribution's archive checks: Debian's policy on paths, documents, the manual page and the binary.
# Informational tags (I:) are not failures; errors and warnings are. (Run as root, lintian says it would
# rather not be: that line is not a finding.)
step "lintian $(lintian --print-version)"
lintian_status=0
lintian --fail-on error,warning "$deb" >"$build_dir.lintian.log" 2>&1 || lintian_status=$?
grep -v "^running with root privileges" "$build_dir.lintian.log" >&2 || true
[ "$lintian_status" -eq 0 ] || fail "lintian found errors or warnings (status $lintian_status)"

root=$(mktemp -d "${TMPDIR:-/tmp}/burstify3-deb.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
usr="$root/usr"
expected=(games/burstify3 share/burstify3/FGDbig.fnt share/burstify3/FGDsmall.fnt share/burstify3/scores.BST3
  share/burstify3/Images/B3_background.png share/burstify3/DejaVu-LICENSE.txt share/applications/burstify3.desktop
  share/metainfo/org.burstify.burstify3.metainfo.xml share/man/man6/burstify3.6.gz share/doc/burstify3/copyright
  share/doc/burstify3/changelog.gz)
for icon in "$source_dir"/packaging/icons/hicolor/*/apps/burstify3.png; do
  [ -f "$icon" ] && expected+=("share/icons/hicolor/${icon#"$source_dir"/packaging/icons/hicolor/}")
done
for path in "${expected[@]}"; do
  [ -e "$usr/$path" ] || fail "the package lacks /usr/$path"
done
[ -x "$usr/games/burstify3" ] || fail "/usr/games/burstify3 is not executable"
desktop-file-validate "$usr/share/applications/burstify3.desktop" || fail "invalid desktop entry"
# The whole tree: the metainfo, and the desktop entry and icons it refers to.
appstreamcli validate-tree --no-net "$root" >/dev/null || fail "invalid AppStream metainfo"
grep -q "<project_license>MIT AND Bitstream-Vera</project_license>" \
  "$usr/share/metainfo/org.burstify.burstify3.metainfo.xml" || fail "the metainfo names no project licence"
grep -qF "<url type=\"homepage\">$(dpkg-deb -f "$deb" Homepage)</url>" \
  "$usr/share/metainfo/org.burstify.burstify3.metainfo.xml" || fail "the metainfo's homepage is not the package's"

# The manual page renders without a groff warning and documents every option that the program's --help
# lists; --version names the package's homepage.
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man6/burstify3.6.gz" 2>"$root/man.err") ||
  fail "man could not show the manual page: $(cat "$root/man.err")"
[ ! -s "$root/man.err" ] || fail "the manual page has groff warnings: $(cat "$root/man.err")"
grep -q "^BURSTIFY3(6)" <<<"$page" || fail "the manual page is not burstify3(6): $page"
help_status=0
help=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$usr/games/burstify3" --help 2>&1) || help_status=$?
[ "$help_status" -eq 0 ] || fail "burstify3 --help ended with status $help_status: $help"
options=$(grep -o -- "--[a-z][a-z-]*" <<<"$help" | sort -u)
[ -n "$options" ] || fail "burstify3 --help lists no option: $help"
for option in $options; do
  grep -q -- "$option" <<<"$page" || fail "the manual page does not document $option"
done
step "the manual page documents every option of --help: $(tr '\n' ' ' <<<"$options")"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$usr/games/burstify3" --version 2>&1) ||
  fail "burstify3 --version failed: $version"
grep -qF "$(dpkg-deb -f "$deb" Homepage)" <<<"$version" || fail "burstify3 --version names no homepage: $version"

# The menu entry's command, looked up the way the desktop finds it for a user (/usr/games is on the PATH
# of Debian's desktop sessions), is the installed program.
menu_command=$(sed -n 's/^Exec=//p' "$usr/share/applications/burstify3.desktop" | sed 's/ *%[A-Za-z]//g')
[ "$(PATH="$usr/local/games:$usr/games:$usr/bin" type -P "$menu_command")" = "$usr/games/burstify3" ] ||
  fail "the desktop entry's command '$menu_command' is not /usr/games/burstify3"

# Without a display the program stops at once (status 1) after it has looked for its data, so the log shows
# whether it found it; without its data it stops (status 1) before it opens a window, saying where it
# looked. Started from the root folder, through a symbolic link, and as a lone copy that has no data beside it.
mkdir "$root/elsewhere" "$root/lone"
ln -s "$usr/games/burstify3" "$root/elsewhere/burstify3-link"
cp "$usr/games/burstify3" "$root/lone/burstify3"
cases=(
  "/|$usr/games/burstify3|found"
  "$root/elsewhere|$root/elsewhere/burstify3-link|found"
  "$root/elsewhere|$root/lone/burstify3|missing"
)
for case in "${cases[@]}"; do
  IFS='|' read -r cwd program expect <<<"$case"
  status=0
  log=$(cd "$cwd" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 20 "$program" 2>&1) || status=$?
  [ "$status" -eq 1 ] || fail "$program without a display ended with status $status, not 1: $log"
  if [ "$expect" = found ]; then
    grep -q "Can't open the window" <<<"$log" || fail "$program without a display: no window error in: $log"
    ! grep -q "Can't find the game's data" <<<"$log" || fail "$program from $cwd did not find its data: $log"
  else
    grep -qF "Can't find the game's data; looked in $root/share/burstify3 (no such folder)" <<<"$log" ||
      fail "$program with no data beside it did not say so: $log"
  fi
  step "started $program from $cwd: data $expect as expected"
done

# The installed data is read-only to the game: nothing in it changes or appears while it plays.
(cd "$usr/share/burstify3" && find . -type f -exec md5sum {} + | sort -k2) >"$root/data-before"
cat >"$root/menu-entry" <<EOF
#!/bin/sh
PATH="$usr/games:\$PATH" exec $menu_command
EOF
chmod +x "$root/menu-entry"
"$here/play-through.sh" "$root/menu-entry" 1920x1080
(cd "$usr/share/burstify3" && find . -type f -exec md5sum {} + | sort -k2) >"$root/data-after"
diff "$root/data-before" "$root/data-after" >&2 || fail "the game changed its installed data folder"
