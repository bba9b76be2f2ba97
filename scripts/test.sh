#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors and runs every test:
# a normal build, a build under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded
# run of the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

echo "== build and test (Release, -Werror)"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNADEL_WERROR=ON >/dev/null
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs"

echo "== build and test (AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVORNADEL_WERROR=ON -DVORNADEL_SANITIZE=ON \
  -DVORNADEL_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

if [ -f fuzz/run.sh ]; then
  echo "== fuzz (bounded)"
  bash fuzz/run.sh
fi
