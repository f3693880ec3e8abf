#!/usr/bin/env bash
# Installs every Debian package that building, testing, fuzzing and running Quilvaren needs.
# Does nothing when all of them are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libqt6svg6
  libsqlcipher-dev sqlcipher libssl-dev libicu-dev zlib1g-dev libtag1-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang
  mpv xvfb xauth openbox xdotool trayer x11-utils x11-xserver-utils util-linux
  ffmpeg sox lame vorbis-tools python3-mutagen
  libxcb-xkb-dev qt6-translations-l10n desktop-file-utils hyperfine
  fonts-dejavu-core tzdata locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
