#!/usr/bin/env bash
# Times what recovery files cost vornadel-cli's split and restore, each pair side by side in every
# round, and prints one table: per command its median wall time, and per pair the median of the
# per-round ratios with their smallest and largest value, plus the peak resident memory.
#
#   bench/recovery_split_restore.sh [--size 1G] [--piece 100M] [--percent 10] [--rounds 5]
#                                   [--dir DIR] [--cli PATH]
#
#   split --recovery PERCENT          against  split without recovery files
#   the same two, each followed by sync
#   restore, recovery files present   against  restore of the same set without them
#   restore, one piece missing        against  restore of the sound set
#
# Before every timed command the source and the set are read once, so that every command starts
# from the page cache, and what earlier commands left dirty is flushed; even rounds run each
# program before its reference. Shared machines are noisy: only the ratios mean anything.
set -euo pipefail

size=1G
piece=100M
percent=10
rounds=5
dir=""
cli=""
help_end=15
. "$(dirname "$0")/set_args.sh"

. "$(dirname "$0")/find_cli.sh"
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 2; }

[ -n "$dir" ] || dir="$(mktemp -d "${TMPDIR:-/tmp}/vornadel-bench.XXXXXX")"
mkdir -p "$dir"
trap 'rm -rf "$dir"' EXIT
src="$dir/source.bin"
echo "source: $size of random bytes in $dir; pieces of $piece; $percent % recovery;" \
  "$rounds rounds" >&2
head -c "$size" /dev/urandom >"$src"
# The set with its recovery files, and the same pieces and divide log without them: hard links,
# so that both restores read the very same files and only the recovery files tell them apart.
"$cli" split "$src" -o "$dir/set" -n piece -s "$piece" --crc32 never --recovery "$percent" -y \
  >/dev/null
mkdir -p "$dir/plain"
ln "$dir/set"/piece.[0-9]* "$dir/set"/piece.log "$dir/plain/"

. "$(dirname "$0")/side_by_side.sh"
label_width=34
warm() {
  head -c "$size" /dev/zero >"$dir/scratch" && rm -f "$dir/scratch"
  cat "$src" "$dir/set"/* "$dir/plain"/* >/dev/null
  sync
}
clean() { rm -rf "$dir/out" && mkdir -p "$dir/out/pieces" "$dir/out/restored"; }
restored_ok() {
  cmp -s "$src" "$dir/out/restored/source.bin" || { echo "restored file differs!" >&2; exit 1; }
}
split_cmd=("$cli" split "$src" -o "$dir/out/pieces" -n piece -s "$piece" --crc32 never -y)
step_split_plain() { clean; measure split_plain "${split_cmd[@]}"; }
step_split_recovery() {
  clean; measure split_recovery "${split_cmd[@]}" --recovery "$percent"
  [ -f "$dir/out/pieces/piece.r01_.vrec" ] || { echo "no recovery file written!" >&2; exit 1; }
}
# The same two splits until their bytes are on the disk: what a user waits for before taking
# the disk away, where the pieces' own writing weighs as much as it does on a real disk.
step_split_plain_synced() { clean; measure split_plain_synced sh -c '"$@" && sync' sh "${split_cmd[@]}"; }
step_split_recovery_synced() {
  clean
  measure split_recovery_synced sh -c '"$@" && sync' sh "${split_cmd[@]}" --recovery "$percent"
}
step_restore_plain() {
  clean; measure restore_plain "$cli" restore "$dir/plain/piece.000" -o "$dir/out/restored" -y
  restored_ok
}
step_restore_present() {
  clean; measure restore_present "$cli" restore "$dir/set/piece.000" -o "$dir/out/restored" -y
  restored_ok
}
step_restore_sound() {
  clean; measure restore_sound "$cli" restore "$dir/set/piece.000" -o "$dir/out/restored" -y
  restored_ok
}
# The second piece moved aside for the timed restore and back afterwards.
step_restore_missing() {
  clean
  mv "$dir/set/piece.001" "$dir/aside"
  measure restore_missing "$cli" restore "$dir/set/piece.000" -o "$dir/out/restored" -y
  mv "$dir/aside" "$dir/set/piece.001"
  restored_ok
}

for r in $(seq 1 "$rounds"); do
  echo "round $r/$rounds" >&2
  reverse=$((r % 2 == 0))
  in_turn split_plain split_recovery
  in_turn split_plain_synced split_recovery_synced
  in_turn restore_plain restore_present
  in_turn restore_sound restore_missing
done

header
row split_plain "split" "" ""
row split_recovery "split --recovery $percent" split_plain "split"
row split_plain_synced "split, then sync" "" ""
row split_recovery_synced "split --recovery $percent, then sync" split_plain_synced "split, then sync"
row restore_plain "restore, no recovery files" "" ""
row restore_present "restore, recovery files present" restore_plain "restore, none"
row restore_missing "restore, one piece missing" restore_sound "restore, sound set"
