#!/usr/bin/env bash
# Reads a mounted set (vornadel-cli mount) from start to end with `cat` and compares the time with
# `cat` of its piece files, taking turns over several rounds. Prints the median wall time of each,
# the speed of the mount relative to `cat` of the pieces (1.00 = as fast) and the peak resident
# memory of the mount's serving process. Two conditions:
#   warm: the pieces are in the page cache (memory speed: the cost of FUSE itself shows);
#   cold: the pieces' cached pages are dropped before each read (the disk's speed counts).
# The first read of each mount also checks every piece's CRC-16; later reads are timed apart.
# For reference, the same pieces are also read through the least a FUSE file system can do with
# the mount's settings (bench/bare_fuse_file.cpp: the files one after another, nothing checked):
# what FUSE itself costs on the machine, which no mount can go below.
#
#   bench/mount_read.sh [--size 1G] [--piece 100M] [--rounds 3] [--dir DIR] [--cli PATH]
#
# Shared machines are noisy: only the ratios measured side by side in one run mean anything.
set -euo pipefail

size=1G
piece=100M
rounds=3
dir=""
cli=""
help_end=12
. "$(dirname "$0")/set_args.sh"

. "$(dirname "$0")/find_cli.sh"
[ -w /dev/fuse ] || { echo "/dev/fuse is missing: FUSE is not available here" >&2; exit 2; }

[ -n "$dir" ] || dir="$(mktemp -d "${TMPDIR:-/tmp}/vornadel-mount-bench.XXXXXX")"
mkdir -p "$dir/pieces" "$dir/mnt" "$dir/bare"
cleanup() {
  mountpoint -q "$dir/mnt" 2>/dev/null && fusermount3 -u "$dir/mnt"
  mountpoint -q "$dir/bare" 2>/dev/null && fusermount3 -u "$dir/bare"
  rm -rf "$dir"
}
trap cleanup EXIT
echo "source: $size of random bytes in $dir; pieces of $piece; $rounds rounds" >&2
head -c "$size" /dev/urandom >"$dir/source.bin"
"$cli" split "$dir/source.bin" -o "$dir/pieces" -n piece -s "$piece" --crc32 never -y >/dev/null
sum="$(sha256sum <"$dir/source.bin")"
rm -f "$dir/source.bin" "$dir/pieces/piece.log"
pieces=("$dir/pieces"/piece.*)
bare="$(bench_program bare_fuse_file)"

drop_cache() {  # the pieces' pages leave the page cache (no privilege needed)
  for p in "${pieces[@]}"; do dd if="$p" iflag=nocache count=0 status=none; done
}
warm_cache() { cat "${pieces[@]}" >/dev/null; }
seconds() {  # wall time of a command, in seconds
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.4f", b-a}'
}
declare -A times
add() { times[$1]+="$2 "; }
mount_set() { "$cli" mount "${pieces[0]}" "$dir/mnt" >/dev/null; }
mount_bare() {  # in the background; returns once the file is there
  "$bare" "$dir/bare" "${pieces[@]}" &
  local i
  for i in $(seq 1 100); do [ -e "$dir/bare/data" ] && return; sleep 0.05; done
  echo "the bare FUSE file system did not come up" >&2
  exit 1
}
server_rss() {  # peak resident memory (KiB) of the serving process of this mount
  local pid
  pid=$(pgrep -f "vornadel-cli mount ${pieces[0]} $dir/mnt" | head -n 1)
  awk '/VmHWM/{print $2}' "/proc/$pid/status"
}
rss=0
for r in $(seq 1 "$rounds"); do
  echo "round $r/$rounds" >&2
  warm_cache
  add cat_warm "$(seconds sh -c "cat ${pieces[*]}")"
  mount_set
  add mount_first_warm "$(seconds cat "$dir/mnt/source.bin")"
  add mount_warm "$(seconds cat "$dir/mnt/source.bin")"
  drop_cache
  add mount_cold "$(seconds cat "$dir/mnt/source.bin")"
  rss=$(server_rss)
  fusermount3 -u "$dir/mnt"
  drop_cache
  add cat_cold "$(seconds sh -c "cat ${pieces[*]}")"
  drop_cache
  mount_set
  add mount_first_cold "$(seconds cat "$dir/mnt/source.bin")"
  fusermount3 -u "$dir/mnt"
  mount_bare
  warm_cache
  add bare_warm "$(seconds cat "$dir/bare/data")"
  drop_cache
  add bare_cold "$(seconds cat "$dir/bare/data")"
  fusermount3 -u "$dir/bare"
  wait
done
mount_set
[ "$(sha256sum <"$dir/mnt/source.bin")" = "$sum" ] || { echo "the mounted file differs!" >&2; exit 1; }
fusermount3 -u "$dir/mnt"
mount_bare
cmp -s <(cat "${pieces[@]}") "$dir/bare/data" || { echo "the bare FUSE file differs!" >&2; exit 1; }
fusermount3 -u "$dir/bare"
wait

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
printf '%-18s %10s %12s\n' read "median s" "speed x cat"
for cond in warm cold; do
  base="$(echo "${times[cat_$cond]}" | median)"
  for k in "cat_$cond" "mount_first_$cond" "mount_$cond" "bare_$cond"; do
    [ -n "${times[$k]:-}" ] || continue
    t="$(echo "${times[$k]}" | median)"
    printf '%-18s %10.3f %12.2f\n' "$k" "$t" "$(awk -v a="$t" -v b="$base" 'BEGIN{print b/a}')"
  done
done
echo "peak resident memory of the mount's serving process: $((rss / 1024)) MiB"
