#!/usr/bin/env bash
# Sets up and runs every test: installs what is missing (the build's packages and the
# tests'), builds with warnings as errors, runs CTest (the tests use Qt's offscreen
# platform; one of them packs and checks the Debian package).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh" test
cmake -S "$here" -B "$here/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTURFWISE_WERROR=ON >/dev/null
cmake --build "$here/build-test" -j"$(nproc)"
cd "$here/build-test"
ctest --output-on-failure -j"$(nproc)"
