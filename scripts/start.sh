#!/usr/bin/env bash
# Sets up and starts Turfwise from this source tree: installs what is missing to build and
# run it, builds the program (no tests) and starts it. Its data folder is $TURFWISE_HOME,
# else ~/Turfwise; the first start lays it out, and an existing one is used as it is.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh" run
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target turfwise turfwise-cli
echo "Turfwise keeps its data in ${TURFWISE_HOME:-$HOME/Turfwise}"
exec "$here/build/turfwise"
