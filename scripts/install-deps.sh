#!/usr/bin/env bash
# Installs every Debian package the project needs (build, run and test). Safe to run again:
# it only calls apt-get when something is missing. Uses sudo when not root.
set -euo pipefail

packages=(
    # jq: the layer check reads the compile commands with it.
    build-essential cmake ninja-build pkg-config git ccache jq
    libsdl2-dev libsdl2-mixer-dev libx11-dev libbox2d-dev libfreetype-dev libstb-dev
    nlohmann-json3-dev libpugixml-dev liblz4-dev libpixman-1-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libosmesa6-dev libgl-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
    libvulkan-dev mesa-vulkan-drivers glslc vulkan-validationlayers
    # fonts-dejavu-core: the build copies DejaVu Sans beside the program, and the game falls back to
    # the system's copy when that one is damaged.
    xvfb xauth fonts-dejavu-core fonts-noto-cjk flac
    clang lld libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
