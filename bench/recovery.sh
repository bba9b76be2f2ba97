#!/usr/bin/env bash
# Times the making of recovery data for a large random file beside a plain copy of it and beside
# the common parity tool, each side by side in every round, and prints one table: median wall
# times, the medians of the per-round ratios with their smallest and largest value, and the peak
# resident memory.
#
#   bench/recovery.sh [--size 1G] [--piece 100M] [--percent 10] [--rounds 5] [--dir DIR]
#
#   recovery files (recovery_bench encode)  against  cat source > copy
#   par2 create -r<percent>                  against  recovery files
#   par2 create -r<percent> -t1 (one thread) against  recovery files
#   rebuild one lost piece                   against  cat source > /dev/null
#
# The file is taken as a plain set of pieces of --piece bytes. The recovery files are made as a
# split makes them (the file read once, in bands) but on their own, without writing pieces. par2
# is installed by bench/setup-bench-deps.sh; without it its rows are left out. Before every timed command the
# source is read once and what earlier commands left dirty is flushed; even rounds run each
# program before its reference. Only the ratios measured side by side in one run mean anything.
set -euo pipefail

size=1G
piece=100M
percent=10
rounds=5
dir=""
cli=""
help_end=19
. "$(dirname "$0")/set_args.sh"
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 2; }

root="$(cd "$(dirname "$0")/.." && pwd)"
bench="$root/build-bench/bench/recovery_bench"
echo "building recovery_bench (Release) in build-bench ..." >&2
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DVORNADEL_BUILD_TESTS=OFF \
  -DVORNADEL_BUILD_UI=OFF -DVORNADEL_BUILD_BENCH=ON >/dev/null
cmake --build "$root/build-bench" --target recovery_bench -j"$(nproc)" >/dev/null
have_par2=1
"$root/bench/setup-bench-deps.sh" >/dev/null 2>&1 || have_par2=0
command -v par2 >/dev/null || have_par2=0
[ "$have_par2" = 1 ] || echo "par2 could not be installed: its rows are left out" >&2

[ -n "$dir" ] || dir="$(mktemp -d "${TMPDIR:-/tmp}/vornadel-bench.XXXXXX")"
mkdir -p "$dir"
trap 'rm -rf "$dir"' EXIT
src="$dir/source.bin"
echo "source: $size of random bytes in $dir; pieces of $piece; $percent %; $rounds rounds" >&2
head -c "$size" /dev/urandom >"$src"
piece_bytes="$(numfmt --from=iec "$piece")"
lost=$(( ($(stat -c %s "$src") / piece_bytes + 1) / 2 + 1 ))  # a piece in the middle
mkdir -p "$dir/kept"
"$bench" encode "$src" "$dir/kept" "$percent" "$piece_bytes"  # what the rebuild reads

. "$(dirname "$0")/side_by_side.sh"
label_width=32
warm() {
  head -c "$size" /dev/zero >"$dir/scratch" && rm -f "$dir/scratch"
  cat "$src" "$dir"/kept/* >/dev/null
  sync
}
clean() { rm -rf "$dir/out" && mkdir -p "$dir/out/rec" "$dir/out/par"; }
step_cat_copy() { clean; measure cat_copy sh -c "cat '$src' > '$dir/out/copy.bin'"; }
step_encode() {
  clean; measure encode "$bench" encode "$src" "$dir/out/rec" "$percent" "$piece_bytes"
}
step_par2() {
  clean; measure par2 par2 create -q -q -r"$percent" -B "$dir" "$dir/out/par/source.par2" "$src"
}
step_par2_t1() {
  clean
  measure par2_t1 par2 create -q -q -t1 -r"$percent" -B "$dir" "$dir/out/par/source.par2" "$src"
}
step_cat_read() { measure cat_read sh -c "cat '$src' > /dev/null"; }
step_rebuild() { measure rebuild "$bench" rebuild "$src" "$dir/kept" "$lost"; }

for r in $(seq 1 "$rounds"); do
  echo "round $r/$rounds" >&2
  reverse=$((r % 2 == 0))
  if [ "$have_par2" = 1 ]; then
    in_turn cat_copy encode par2 par2_t1
  else
    in_turn cat_copy encode
  fi
  in_turn cat_read rebuild
done

header
row cat_copy "cat source > copy" "" ""
row encode "recovery files, $percent %" cat_copy "cat source > copy"
if [ "$have_par2" = 1 ]; then
  row par2 "par2 create -r$percent" encode "recovery files"
  row par2_t1 "par2 create -r$percent -t1" encode "recovery files"
fi
row cat_read "cat source > /dev/null" "" ""
row rebuild "rebuild piece $lost" cat_read "cat source > /dev/null"
