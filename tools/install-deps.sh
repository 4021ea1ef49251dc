#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need.
# Idempotent and quiet: packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev
  libsdl2-dev libepoxy-dev libglm-dev libgl1-mesa-dri libegl1 libgles2 mesa-utils
  libbullet-dev librecast-dev
  libopenal-dev libsndfile1-dev
  libfreetype-dev libfribidi-dev libharfbuzz-dev libpng-dev libstb-dev
  libpugixml-dev nlohmann-json3-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev libzip-dev libsodium-dev libsecret-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libexpat1-dev
  fonts-dejavu-core fonts-wqy-microhei
  xvfb xauth locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
