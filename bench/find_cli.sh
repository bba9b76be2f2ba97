# Sourced by the benchmarks: sets root to the checkout and, unless cli is already set, cli to a
# Release vornadel-cli in build-bench, building it there the first time.
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${cli:-}" ]; then
  cli="$root/build-bench/src/cli/vornadel-cli"
  if [ ! -x "$cli" ]; then
    echo "building vornadel-cli (Release) in build-bench ..." >&2
    cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DVORNADEL_BUILD_TESTS=OFF \
      -DVORNADEL_BUILD_UI=OFF -DVORNADEL_BUILD_BENCH=OFF >/dev/null
    cmake --build "$root/build-bench" --target vornadel-cli -j"$(nproc)" >/dev/null
  fi
fi
