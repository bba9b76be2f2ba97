#!/usr/bin/env bash
# Splits and restores a large random file with vornadel-cli beside plain `cat` of the same bytes
# and coreutils `split -b` + `cat`, taking turns over several rounds, and prints the median wall
# time of each command, its ratio to `cat` and its peak resident memory.
#
#   bench/split_restore.sh [--size 2G] [--piece 100M] [--rounds 5] [--dir DIR] [--cli PATH]
#
# Shared machines are noisy: only the ratios measured side by side in one run mean anything.
set -euo pipefail

size=2G
piece=100M
rounds=5
dir=""
cli=""
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size="$2"; shift 2 ;;
    --piece) piece="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --dir) dir="$2"; shift 2 ;;
    --cli) cli="$2"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "$cli" ]; then
  cli="$root/build-bench/src/cli/vornadel-cli"
  if [ ! -x "$cli" ]; then
    echo "building vornadel-cli (Release) in build-bench ..." >&2
    cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DVORNADEL_BUILD_TESTS=OFF \
      -DVORNADEL_BUILD_UI=OFF -DVORNADEL_BUILD_BENCH=OFF >/dev/null
    cmake --build "$root/build-bench" --target vornadel-cli -j"$(nproc)" >/dev/null
  fi
fi
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 2; }

[ -n "$dir" ] || dir="$(mktemp -d "${TMPDIR:-/tmp}/vornadel-bench.XXXXXX")"
mkdir -p "$dir"
trap 'rm -rf "$dir"' EXIT
src="$dir/source.bin"
echo "source: $size of random bytes in $dir; pieces of $piece; $rounds rounds" >&2
head -c "$size" /dev/urandom >"$src"

declare -A times mems
warm() {
  # Fresh memory is slow to write the first time here, and idle page cache is dropped after about
  # a minute: write a scratch file as large as the source (its pages are then reused by the timed
  # command) and re-read the source before every timed command. Then
  # flush what earlier commands left dirty, so that no command pays for another's writeback.
  head -c "$size" /dev/zero >"$dir/scratch" && rm -f "$dir/scratch"
  cat "$src" >/dev/null
  sync
}
measure() {  # name, command...
  local name="$1"; shift
  warm
  local out
  # GNU time writes its line to a file of its own: the command's output is discarded, and a
  # failing command stops the benchmark with its messages.
  if ! /usr/bin/time -o "$dir/time.txt" -f '%e %M' "$@" >/dev/null 2>"$dir/command.err"; then
    echo "$name failed:" >&2
    cat "$dir/command.err" >&2
    exit 1
  fi
  out="$(tail -n 1 "$dir/time.txt")"
  times[$name]+="${out% *} "
  mems[$name]+="${out#* } "
}
clean() { rm -rf "$dir/out" && mkdir -p "$dir/out/pieces" "$dir/out/restored"; }

for r in $(seq 1 "$rounds"); do
  echo "round $r/$rounds" >&2
  clean; measure cat sh -c "cat '$src' > '$dir/out/copy.bin'"
  clean; measure split_b sh -c "split -b '$piece' '$src' '$dir/out/pieces/x.'"
  measure cat_join sh -c "cat '$dir/out/pieces/'x.* > '$dir/out/join.bin'"
  clean; measure vornadel_split "$cli" split "$src" -o "$dir/out/pieces" -n piece -s "$piece" \
    --crc32 never -y
  measure vornadel_restore "$cli" restore "$dir/out/pieces/piece.000" -o "$dir/out/restored" -y
  cmp -s "$src" "$dir/out/restored/source.bin" || { echo "restored file differs!" >&2; exit 1; }
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
base="$(echo "${times[cat]}" | median)"
printf '%-18s %10s %10s %14s\n' command "median s" "x cat" "peak RSS MiB"
for k in cat split_b cat_join vornadel_split vornadel_restore; do
  t="$(echo "${times[$k]}" | median)"
  m="$(echo "${mems[$k]}" | tr ' ' '\n' | grep -v '^$' | sort -g | tail -n 1)"
  printf '%-18s %10.3f %10.2f %14.1f\n' "$k" "$t" "$(awk -v a="$t" -v b="$base" 'BEGIN{print a/b}')" \
    "$(awk -v m="$m" 'BEGIN{print m/1024}')"
done
