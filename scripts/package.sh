#!/usr/bin/env bash
# Builds the Debian package turfwise_<version>_<arch>.deb into the top of the source tree:
# the program and turfwise-cli only, with Debian's hardening flags, packed by CPack.
# Install it with: sudo apt install ./turfwise_*.deb
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh" package
build="$here/build-package"
# The flags Debian builds its own packages with (hardening among them).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
deb=$(ls "$build"/package/turfwise_*.deb)
cp "$deb" "$here/"
echo "Built $here/$(basename "$deb")"
# lintian, when installed, must find no error; its warnings are shown.
if command -v lintian >/dev/null; then
  lintian --fail-on error "$here/$(basename "$deb")"
fi
