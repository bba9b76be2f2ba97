#!/usr/bin/env bash
# Times vornadel-cli's split (without and with its CRC32 list), restore and check of a large
# random file beside plain `cat` of the same bytes, each pair side by side in every round, and
# prints one table: per command its median wall time, and per pair the median of the per-round
# ratios with their smallest and largest value, plus the peak resident memory.
#
#   bench/split_restore.sh [--size 1G] [--piece 100M] [--rounds 5] [--dir DIR] [--cli PATH]
#
#   split, --crc32 never   against  cat source > copy
#   split with CRC32 list  against  cat source > copy
#   restore                against  cat pieces > joined
#   check                  against  cat pieces > /dev/null
#   restore --delete       against  restore, of the same set in pieces of 1,440 KB
#
# Two more rows show what the layout of the pieces costs by itself (bench/bare_layout_copy.cpp):
# the payloads copied inside the kernel, as `cat` copies, to where the pieces hold them behind
# their headers, and back out of them, with nothing read, checked or logged. No split or restore
# can be faster than these.
#
# Before every timed command the source and the pieces are read once, so that every command
# starts from the page cache, and what earlier commands left dirty is flushed; even rounds run
# each program before its reference. Shared machines are noisy: only the ratios measured side
# by side in one run mean anything.
set -euo pipefail

size=1G
piece=100M
rounds=5
dir=""
cli=""
help_end=18
. "$(dirname "$0")/set_args.sh"

. "$(dirname "$0")/find_cli.sh"
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 2; }

[ -n "$dir" ] || dir="$(mktemp -d "${TMPDIR:-/tmp}/vornadel-bench.XXXXXX")"
mkdir -p "$dir"
trap 'rm -rf "$dir"' EXIT
src="$dir/source.bin"
set_dir="$dir/set"  # the pieces that the restore, the check and their `cat`s read
echo "source: $size of random bytes in $dir; pieces of $piece; $rounds rounds" >&2
head -c "$size" /dev/urandom >"$src"
mkdir -p "$set_dir"
"$cli" split "$src" -o "$set_dir" -n piece -s "$piece" --crc32 never -y >/dev/null
pieces=("$set_dir"/piece.[0-9]*)  # the divide log is not a piece
piece_bytes="$(numfmt --from=iec "$piece")"
first_payload="$(( piece_bytes < $(stat -c %s "$src") ? piece_bytes : $(stat -c %s "$src") ))"
header_bytes="$(( $(stat -c %s "${pieces[0]}") - first_payload ))"
bare="$(bench_program bare_layout_copy)"

. "$(dirname "$0")/side_by_side.sh"
warm() {
  # Fresh memory is slow to write the first time here, and idle page cache is dropped after about
  # a minute: write a scratch file as large as the source (its pages are then reused by the timed
  # command), then read the source and the pieces so that every command finds them cached, and
  # flush what earlier commands left dirty, so that no command pays for another's writeback.
  head -c "$size" /dev/zero >"$dir/scratch" && rm -f "$dir/scratch"
  cat "$src" "${pieces[@]}" >/dev/null
  sync
}
clean() { rm -rf "$dir/out" && mkdir -p "$dir/out/pieces" "$dir/out/restored"; }
step_cat_copy() { clean; measure cat_copy sh -c "cat '$src' > '$dir/out/copy.bin'"; }
step_split_never() { clean; measure split_never "${split_cmd[@]}" --crc32 never; }
step_split_list() {
  clean; measure split_list "${split_cmd[@]}" --crc32 auto
  [ -f "$dir/out/pieces/piece.crc" ] || { echo "no CRC32 list written!" >&2; exit 1; }
}
step_cat_join() {
  clean; measure cat_join sh -c "cat $(printf "'%s' " "${pieces[@]}") > '$dir/out/joined.bin'"
}
step_restore() {
  clean; measure restore "$cli" restore "${pieces[0]}" -o "$dir/out/restored" -y
  cmp -s "$src" "$dir/out/restored/source.bin" || { echo "restored file differs!" >&2; exit 1; }
}
step_bare_split() {
  clean; measure bare_split "$bare" split "$src" "$piece_bytes" "$header_bytes" "$dir/out/pieces"
}
step_bare_join() {
  clean; measure bare_join "$bare" join "$header_bytes" "$dir/out/joined.bin" "${pieces[@]}"
}
step_cat_read() { measure cat_read sh -c "cat $(printf "'%s' " "${pieces[@]}") > /dev/null"; }
step_check() { measure check "$cli" check "${pieces[0]}"; }
# The restore while deleting, of a set in floppy-sized pieces (one sync per piece used to cost
# most of its time), beside the plain restore of the same set; each takes a fresh copy of the
# set, made before its timed part.
small_dir="$dir/small"
"$cli" split "$src" -o "$small_dir" -n small -s 1440 --crc32 never -y >/dev/null
fresh_small_set() { clean; cp -r "$small_dir" "$dir/out/small"; }
step_restore_small() {
  fresh_small_set
  measure restore_small "$cli" restore "$dir/out/small/small.000" -o "$dir/out/restored" -y
  cmp -s "$src" "$dir/out/restored/source.bin" || { echo "restored file differs!" >&2; exit 1; }
}
step_restore_delete() {
  fresh_small_set
  measure restore_delete "$cli" restore "$dir/out/small/small.000" -o "$dir/out/restored" \
    --delete -y
  cmp -s "$src" "$dir/out/restored/source.bin" || { echo "restored file differs!" >&2; exit 1; }
  [ -z "$(ls "$dir/out/small" | grep -v '\.log$')" ] || { echo "pieces left!" >&2; exit 1; }
}
split_cmd=("$cli" split "$src" -o "$dir/out/pieces" -n piece -s "$piece" -y)

for r in $(seq 1 "$rounds"); do
  echo "round $r/$rounds" >&2
  # Even rounds run each program before its reference, so that neither always comes first
  # after the memory that the one before it freed.
  reverse=$((r % 2 == 0))
  in_turn cat_copy split_never split_list bare_split
  in_turn cat_join restore bare_join
  in_turn cat_read check
  in_turn restore_small restore_delete
done

header
row cat_copy "cat source > copy" "" ""
row split_never "split --crc32 never" cat_copy "cat source > copy"
row split_list "split with CRC32 list" cat_copy "cat source > copy"
row bare_split "bare copy into pieces" cat_copy "cat source > copy"
row cat_join "cat pieces > joined" "" ""
row restore "restore" cat_join "cat pieces > joined"
row bare_join "bare copy out of pieces" cat_join "cat pieces > joined"
row cat_read "cat pieces > /dev/null" "" ""
row check "check" cat_read "cat pieces > /dev/null"
row restore_small "restore, 1,440 KB pieces" "" ""
row restore_delete "restore --delete" restore_small "restore, 1,440 KB pieces"
