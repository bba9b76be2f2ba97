#!/usr/bin/env bash
# Installs the Debian packages Vornadel needs to build, run and test. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libicu-dev libisal-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n qt6-l10n-tools gettext
  fonts-ipafont-gothic xvfb xauth time openbox xdotool wmctrl x11-utils
  librsvg2-bin desktop-file-utils appstream libxml2-utils man-db shared-mime-info
  libglib2.0-bin xdg-utils libfile-mimeinfo-perl dpkg-dev file
  libfuse3-dev fuse3 dbus
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
