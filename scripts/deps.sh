#!/usr/bin/env bash
# Installs the Debian packages Turfwise needs to build, run and test, when missing.
set -euo pipefail
packages=(cmake g++ make qt6-base-dev libqt6sql6-sqlite qt6-qpa-plugins libgl-dev
          zlib1g-dev poppler-utils fonts-liberation sqlite3 xvfb xauth
          libqt6sql6-psql postgresql
          python3                # a writer killed inside its transaction, in the safety tests
          imagemagick xdotool)   # the last two: screenshots driven under Xvfb
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
