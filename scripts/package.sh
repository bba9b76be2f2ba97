#!/usr/bin/env bash
# Installs what is needed, builds a release of Vornadel and makes its Debian package:
# build-package/vornadel_<version>_<arch>.deb (install it with `apt-get install ./<file>`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DVORNADEL_BUILD_TESTS=OFF \
  -DVORNADEL_BUILD_BENCH=OFF >/dev/null
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack -G DEB >/dev/null)
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-package/CMakeCache.txt)"
deb="build-package/vornadel_${version}_$(dpkg --print-architecture).deb"
test -f "$deb"
echo "$deb"
