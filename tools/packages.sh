# The Debian packages each script needs, in one place.
BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-image-dev)
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  libfreetype-dev libpng-dev fonts-dejavu-core xvfb xauth openbox xdotool x11-apps imagemagick)
