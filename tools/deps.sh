#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Hound need,
# only when some are missing. Sourced by ./run and ./test. The content test runs
# the asset tools (tools/make_assets.py), which need numpy and oggenc.
HOUND_PACKAGES=(cmake ninja-build g++ pkgconf xvfb xauth libgl1-mesa-dri libegl-mesa0 libegl1
  libsdl2-dev libepoxy-dev libstb-dev libbullet-dev librecast-dev libsqlite3-dev nlohmann-json3-dev
  libglm-dev libgtest-dev libgmock-dev libbenchmark-dev libcurl4-openssl-dev fonts-dejavu-core
  libtinygltf-dev libmeshoptimizer-dev libopenal-dev libcli11-dev python3-numpy vorbis-tools xdotool)

hound_install_deps() {
  local missing=()
  for p in "${HOUND_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

hound_build() {
  local type="${1:-Release}"
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
  cmake --build build -j"$(nproc)"
}
