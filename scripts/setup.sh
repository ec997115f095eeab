#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: apt-get skips what is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang
  libsdl2-dev libepoxy-dev libegl-dev libgles-dev libgl1-mesa-dri libegl1 libegl-mesa0
  libimgui-dev libbullet-dev librecast-dev
  nlohmann-json3-dev libsqlite3-dev sqlite3
  libfmt-dev libspdlog-dev libglm-dev libcli11-dev libtweeny-dev libstb-dev
  fonts-dejavu-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth sox
)

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
