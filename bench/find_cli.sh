# Sourced by the benchmarks: sets root to the checkout and, unless cli is already set, cli to a
# Release vornadel-cli in build-bench. bench_program NAME builds the benchmark program NAME of
# bench/CMakeLists.txt there (in the project's C++ standard) and prints its path. Both are
# brought up to date with the checkout every time, so that no run times an old build.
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
  [ -x "$cli" ] || echo "building vornadel-cli (Release) in build-bench ..." >&2
  bench_build vornadel-cli
fi
