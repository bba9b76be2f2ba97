#!/usr/bin/env bash
# Renders every tab of the main window and every dialog to PNG files under screenshots/, without a
# desktop (Qt's offscreen platform), so that the forms can be looked at on any machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
# A build folder of its own, so that the configuration of a developer's build/ is left alone.
cmake -S . -B build-screenshots -DCMAKE_BUILD_TYPE=Release -DVORNADEL_BUILD_TESTS=OFF \
  -DVORNADEL_BUILD_BENCH=OFF >/dev/null
cmake --build build-screenshots --target vornadel-screenshots -j"$(nproc)"
out="$PWD/screenshots"
mkdir -p "$out"
# A fresh start folder, so that no settings files of the user are read and nothing is written
# beside the sources.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen "$OLDPWD/build-screenshots/src/app/vornadel-screenshots" "$out")
echo "Screenshots in $out"
