#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Idempotent: asks apt only for what is missing, refreshes the package lists only when needed.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config python3
    qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    qt6-svg-dev qt6-networkauth-dev qt6-5compat-dev qt6-webengine-dev qt6-webchannel-dev qt6-pdf-dev
    libqt6opengl6-dev libgl-dev libx11-dev libxfixes-dev
    libssl-dev zlib1g-dev
    libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev ffmpeg
    libopenal-dev libqrcodegencpp-dev
    xvfb xauth
    libgtest-dev libgmock-dev libbenchmark-dev libprotobuf-dev protobuf-compiler
    openssl
    python3-cryptography
    unicode-data fonts-noto-color-emoji qt6-image-formats-plugins python3-pil
    fonts-open-sans adwaita-icon-theme zbar-tools
    dbus desktop-file-utils xdg-utils
    libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstreamer-plugins-bad1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-nice gstreamer1.0-alsa libyuv-dev libopus-dev
    at-spi2-core python3-pyatspi
    xdotool x11-utils xcompmgr
    clang-format-14
    janus
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages present"
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

# Refresh the lists only when they are absent or older than a day, or when a package is unknown.
lists_fresh=0
if [ -n "$(find /var/lib/apt/lists -maxdepth 1 -name '*Packages*' -mmin -1440 2>/dev/null | head -n 1)" ]; then
    lists_fresh=1
fi
if [ $lists_fresh -eq 1 ]; then
    for p in "${missing[@]}"; do
        if ! apt-cache show "$p" >/dev/null 2>&1; then
            lists_fresh=0
            break
        fi
    done
fi
if [ $lists_fresh -eq 0 ]; then
    $SUDO apt-get update
fi

$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
echo "install-deps: done"
