# The Debian packages each script needs, in one place.
BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-image-dev)
# The GoogleTest suites alone (./test --quick).
UNIT_TEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev)
TEST_PACKAGES=("${UNIT_TEST_PACKAGES[@]}" libbenchmark-dev clang libclang-rt-14-dev
  libfreetype-dev libpng-dev fonts-dejavu-core xvfb xauth openbox xdotool x11-apps imagemagick)
# Packaging checks and the .deb build (dpkg-shlibdeps and file find the package's dependencies).
TEST_PACKAGES+=(desktop-file-utils appstream dpkg-dev file lintian man-db)
# A fresh minimal Debian to install the package into with apt.
TEST_PACKAGES+=(debootstrap)
# The browser build (./web, tools/build-web) and its test in Chromium. npm comes with Node.js on machines
# whose Node.js is not Debian's own; ./test installs Debian's npm only where there is none.
WEB_BUILD_PACKAGES=(cmake ninja-build dpkg-dev emscripten python3)
WEB_PACKAGES=("${WEB_BUILD_PACKAGES[@]}" chromium nodejs)
# The asset tools (tools/make-assets): PNG writing, font rendering and the typeface.
ASSET_PACKAGES=(libpng-dev libfreetype-dev fonts-dejavu-core)
# xprop: the window smoke test (tests/sdl_smoke.sh) waits for the window manager before opening a window.
TEST_PACKAGES+=(x11-utils)
