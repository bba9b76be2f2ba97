#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz (every library instrumented) and runs
# each for a bounded time. Exits non-zero when a target finds a crash or a mismatch.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-15}"
build=build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORNADEL_FUZZ=ON -DVORNADEL_BUILD_UI=OFF -DVORNADEL_BUILD_TESTS=OFF \
  -DVORNADEL_BUILD_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" --target fuzz_read_header fuzz_unwrap fuzz_recovery_file -j2

corpus="$build/corpus"
mkdir -p "$corpus/read_header" "$corpus/unwrap" "$corpus/recovery_file"
# Seeds: a well-formed header (piece 1 of 3 of "a.txt", 1000 bytes) without and behind a
# 1500-byte filler prefix, a two-block chain, and the metadata of two recovery files (written from
# docs/recovery-format.md alone).
cp fuzz/seeds/read_header/* "$corpus/read_header/"
cp fuzz/seeds/unwrap/* "$corpus/unwrap/"
cp fuzz/seeds/recovery_file/* "$corpus/recovery_file/"

ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/fuzz_read_header" -max_total_time="$seconds" \
  -dict=fuzz/header.dict -max_len=8192 -print_final_stats=1 "$corpus/read_header"
ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/fuzz_unwrap" -max_total_time="$seconds" \
  -max_len=4096 -print_final_stats=1 "$corpus/unwrap"
ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/fuzz_recovery_file" -max_total_time="$seconds" \
  -max_len=8192 -print_final_stats=1 "$corpus/recovery_file"
echo "fuzz: no crash in ${seconds}s per target"
