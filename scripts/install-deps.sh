#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds and runs with, when any is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang libc++-14-dev libc++abi-14-dev
  libsdl2-dev libsdl2-mixer-dev libbullet-dev nlohmann-json3-dev libimgui-dev libstb-dev libglm-dev
  libfreetype-dev libmbedtls-dev openssl libgtest-dev libgmock-dev libbenchmark-dev
  libgles-dev libegl-dev libgl1-mesa-dri
  xvfb xauth xdotool imagemagick fonts-dejavu-core fonts-ipafont-gothic fonttools
  clang libclang-rt-14-dev
  default-jdk-headless
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
