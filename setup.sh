#!/usr/bin/env bash
# Sets up everything Quorvanel needs on Debian 12, builds it, and then:
#   ./setup.sh run    lays out the program folder and starts the program
#   ./setup.sh test   checks the formatting, then runs every test
#   ./setup.sh        only installs and builds
# The program folder is $QUORVANEL_HOME, or ~/Quorvanel when that is unset.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake pkg-config ccache  # ccache: a second build of the same sources comes from its cache
  qt6-base-dev qt6-translations-l10n libqt6sql6-ibase
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev libboost-dev
  libxml2-dev libxml2-utils libarchive-dev libshp-dev libxlsxwriter-dev zlib1g-dev
  xvfb xauth fonts-dejavu-core
  clang-format  # the format check of the tests and the format target
  python3-dbf  # tests: DBF fixtures written by a second, independent tool
  python3-openpyxl  # tests: workbooks read back by a second, independent reader
  librsvg2-bin  # the package: the icon's PNG sizes rendered from its SVG
  desktop-file-utils appstream x11-utils  # tests of the package: menu entry, AppStream data, its window
  man-db  # tests of the package: its manual pages rendered by man
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

BUILD_DIR="${QUORVANEL_BUILD_DIR:-build}"

# The server tests start a Firebird 3 server of their own on loopback.
# Installing firebird3.0-server would start a system service, so its
# package is only fetched and unpacked into the build folder, where CMake
# finds the server program (QV_FIREBIRD_SERVER_ROOT).
FBSERVER_DIR="$BUILD_DIR/fbserver"
if [ ! -x "$FBSERVER_DIR/usr/sbin/firebird" ]; then
  mkdir -p "$FBSERVER_DIR"
  FBSERVER_DEB_DIR="$(mktemp -d)"
  # A machine whose packages were all there may have no package lists yet.
  if ! (cd "$FBSERVER_DEB_DIR" && apt-get download firebird3.0-server >/dev/null 2>&1); then
    $SUDO apt-get update -qq
    (cd "$FBSERVER_DEB_DIR" && apt-get download firebird3.0-server >/dev/null)
  fi
  dpkg-deb -x "$FBSERVER_DEB_DIR"/firebird3.0-server_*.deb "$FBSERVER_DIR"
  rm -rf "$FBSERVER_DEB_DIR"
fi
# QV_WERROR=ON (as CI sets it) turns compiler warnings into errors.
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR="${QV_WERROR:-OFF}"
cmake --build "$BUILD_DIR" -j"$(nproc)"

case "${1:-}" in
  run)
    HOME_DIR="${QUORVANEL_HOME:-$HOME/Quorvanel}"
    cmake --install "$BUILD_DIR" --prefix "$HOME_DIR"
    export QUORVANEL_HOME="$HOME_DIR"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display found; starting under a virtual X server (xvfb-run)."
      exec xvfb-run -a "$HOME_DIR/quorvanel"
    fi
    exec "$HOME_DIR/quorvanel"
    ;;
  test)
    cmake --build "$BUILD_DIR" --target format-check
    cd "$BUILD_DIR"
    exec ctest --output-on-failure -j"$(nproc)"
    ;;
  "")
    ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
