#!/usr/bin/env bash
# Installs what is needed, builds Vornadel and starts the window program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORNADEL_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built build/src/app/vornadel and build/src/cli/vornadel-cli; no display here, so the window was not started."
  exit 0
fi
exec build/src/app/vornadel
