#!/usr/bin/env bash
# Installs the Debian packages Turfwise needs, when missing:
#   deps.sh run      to build and run it (start.sh): no database server, no X server
#   deps.sh package  that, and what packs the .deb (package.sh)
#   deps.sh test     those, and what the tests, benchmarks and screenshots need besides (test.sh)
set -euo pipefail
run=(cmake g++ make qt6-base-dev libqt6sql6-sqlite qt6-qpa-plugins libgl-dev zlib1g-dev
     fonts-liberation       # the reports' Arial
     libqt6sql6-psql        # Qt's driver for a shared PostgreSQL database; no server
     libsqlite3-dev         # the store's bulk statements use SQLite itself
     libcurl4-openssl-dev   # invoices and statements e-mailed over SMTP
     qtkeychain-qt6-dev)    # the mail password in the desktop's secret store
package=(dpkg-dev file)     # dpkg-shlibdeps finds the package's dependencies
test=(poppler-utils          # PDFs read back
      postgresql             # the private cluster the server tests start
      python3                # a writer killed inside its transaction, in the safety tests
      python3-aiosmtpd openssl  # the e-mail tests' mail server on 127.0.0.1 and its certificates
      sqlite3                # the benchmarks' anchor
      lintian desktop-file-utils appstream                  # the package test
      xvfb xauth imagemagick xdotool)                       # screenshots driven under Xvfb
case "${1:-}" in
  run) packages=("${run[@]}") ;;
  package) packages=("${run[@]}" "${package[@]}") ;;
  test) packages=("${run[@]}" "${package[@]}" "${test[@]}") ;;
  *) echo "usage: deps.sh run|package|test" >&2; exit 2 ;;
esac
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
