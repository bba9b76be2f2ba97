#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz (every library instrumented) and runs
# each for a bounded time (FUZZ_SECONDS, 15 by default) from its seeds. Exits non-zero when a
# target finds a crash, a mismatch, an input that takes over 10 s or over 1 GiB.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-15}"
build=build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

# target, dictionary (or -), longest input
targets=(
  "read_header header.dict 8192"
  "unwrap - 4096"
  "missing_list text.dict 4096"
  "divide_log text.dict 8192"
  "error_list text.dict 8192"
  "rename_history text.dict 4096"
  "settings text.dict 8192"
  "recovery_file - 8192"
)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORNADEL_FUZZ=ON -DVORNADEL_BUILD_UI=OFF -DVORNADEL_BUILD_TESTS=OFF \
  -DVORNADEL_BUILD_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
names=()
for t in "${targets[@]}"; do names+=("fuzz_${t%% *}"); done
cmake --build "$build" --target "${names[@]}" -j2

for t in "${targets[@]}"; do
  read -r name dict max_len <<<"$t"
  # The corpus starts from the seeds (see fuzz/seeds/<name>/) and keeps what earlier runs found.
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  cp fuzz/seeds/"$name"/* "$corpus/"
  options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=1024
    -artifact_prefix="$build/" -print_final_stats=1)
  [ "$dict" = - ] || options+=(-dict="fuzz/$dict")
  echo "== fuzz_$name"
  ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/fuzz_$name" "${options[@]}" "$corpus"
done
echo "fuzz: no fault in ${seconds}s per target"
