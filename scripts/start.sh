#!/usr/bin/env bash
# Sets up and starts Turfwise: installs what is missing, builds, lays out the
# installation folder (default ~/Turfwise, or $TURFWISE_HOME) and starts the program.
# An existing database in that folder is kept.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target turfwise turfwise-setup
install_dir="${TURFWISE_HOME:-$HOME/Turfwise}"
"$here/build/turfwise-setup" "$install_dir"
exec "$install_dir/turfwise"
