# Sourced by the benchmarks: sets root to the checkout and, unless cli is already set, cli to a
# Release vornadel-cli in build-bench, building it there the first time. bench_program NAME
# builds the benchmark program NAME of bench/CMakeLists.txt in build-bench (in the project's
# C++ standard, brought up to date every time) and prints its path.
root="$(cd "$(dirname "$0")/.." && pwd)"
bench_build() {  # targets...
  if [ ! -f "$root/build-bench/CMakeCache.txt" ] ||
    ! grep -q '^VORNADEL_BUILD_BENCH:BOOL=ON' "$root/build-bench/CMakeCache.txt"; then
    cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DVORNADEL_BUILD_TESTS=OFF \
      -DVORNADEL_BUILD_UI=OFF -DVORNADEL_BUILD_BENCH=ON >/dev/null
  fi
  cmake --build "$root/build-bench" --target "$@" -j"$(nproc)" >/dev/null
}
bench_program() {  # name
  bench_build "$1"
  echo "$root/build-bench/bench/$1"
}
if [ -z "${cli:-}" ]; then
  cli="$root/build-bench/src/cli/vornadel-cli"
  if [ ! -x "$cli" ]; then
    echo "building vornadel-cli (Release) in build-bench ..." >&2
    bench_build vornadel-cli
  fi
fi
