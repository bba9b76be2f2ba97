#!/usr/bin/env bash
# Renders every tab of the main window and every dialog to PNG files without a desktop (Qt's
# offscreen platform), so that the forms can be looked at on any machine:
#   screenshots/ja/       in Japanese
#   screenshots/en/       in English
#   screenshots/ja-x2/    in Japanese at a scale factor of 2 (QT_SCALE_FACTOR=2)
#   screenshots/en-x2/    in English at a scale factor of 2
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
# A build folder of its own, so that the configuration of a developer's build/ is left alone.
cmake -S . -B build-screenshots -DCMAKE_BUILD_TYPE=Release -DVORNADEL_BUILD_TESTS=OFF \
  -DVORNADEL_BUILD_BENCH=OFF >/dev/null
cmake --build build-screenshots --target vornadel-screenshots -j"$(nproc)"
program="$PWD/build-screenshots/src/app/vornadel-screenshots"
out="$PWD/screenshots"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for run in ja:1 en:1 ja:2 en:2; do
  language="${run%:*}"
  scale="${run#*:}"
  folder="$out/$language"
  [ "$scale" = 1 ] || folder="$out/$language-x$scale"
  mkdir -p "$folder"
  # A fresh start folder for each run (the program's StartFolder there), so that no settings
  # files of the user are read and nothing is written beside the sources.
  work="$tmp/$language-$scale"
  mkdir -p "$work"
  (cd "$work" && XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" \
    QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR="$scale" "$program" "$folder" "$language")
done
echo "Screenshots in $out"
