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
help_end=17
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

declare -A times mems
warm() {
  # Fresh memory is slow to write the first time here, and idle page cache is dropped after about
  # a minute: write a scratch file as large as the source (its pages are then reused by the timed
  # command), then read the source and the pieces so that every command finds them cached, and
  # flush what earlier commands left dirty, so that no command pays for another's writeback.
  head -c "$size" /dev/zero >"$dir/scratch" && rm -f "$dir/scratch"
  cat "$src" "${pieces[@]}" >/dev/null
  sync
}
measure() {  # name, command...
  local name="$1"; shift
  warm
  # GNU time writes its line to a file of its own: the command's output is discarded, and a
  # failing command stops the benchmark with its messages. The wall time is taken in
  # microseconds around it (GNU time's own has a resolution of 10 ms).
  local start="$EPOCHREALTIME"
  if ! /usr/bin/time -o "$dir/time.txt" -f '%M' "$@" >/dev/null 2>"$dir/command.err"; then
    echo "$name failed:" >&2
    cat "$dir/command.err" >&2
    exit 1
  fi
  local end="$EPOCHREALTIME"
  times[$name]+="$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.6f", b-a}') "
  mems[$name]+="$(tail -n 1 "$dir/time.txt") "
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
in_turn() {  # steps, in the given order or, when reverse=1, backwards
  local steps=("$@") i
  for ((i = 0; i < ${#steps[@]}; i++)); do
    if [ "$reverse" = 1 ]; then "step_${steps[${#steps[@]} - 1 - i]}"; else "step_${steps[i]}"; fi
  done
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
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
# The ratios of one command to its reference, round by round.
ratios() {  # command, reference
  paste -d ' ' <(echo "${times[$1]}" | tr ' ' '\n' | grep -v '^$') \
    <(echo "${times[$2]}" | tr ' ' '\n' | grep -v '^$') | awk '{printf "%.4f ", $1/$2}'
}
peak() { echo "${mems[$1]}" | tr ' ' '\n' | grep -v '^$' | sort -g | tail -n 1; }

# The machine, so that tables from two machines can be told apart.
cpu="$(sed -n 's/^model name[[:space:]]*: *//p' /proc/cpuinfo | head -n 1)"
[ -n "$cpu" ] || cpu="$(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
echo "cpu: $cpu ($(nproc) cores)"
echo "kernel: $(uname -sr)"
printf '%-24s %9s %-26s %8s %14s %9s\n' command "median s" "against" "x median" "x min-max" "peak MiB"
row() {  # command, label, reference, reference label
  local t; t="$(echo "${times[$1]}" | median)"
  local against="-" x="-" spread="-"
  if [ -n "$3" ]; then
    local rs; rs="$(ratios "$1" "$3")"
    against="$4"
    x="$(printf '%.2f' "$(echo "$rs" | median)")"
    spread="$(echo "$rs" | tr ' ' '\n' | grep -v '^$' | sort -g |
      awk 'NR==1{lo=$1} {hi=$1} END{printf "%.2f-%.2f", lo, hi}')"
  fi
  printf '%-24s %9.3f %-26s %8s %14s %9.1f\n' "$2" "$t" "$against" "$x" "$spread" \
    "$(awk -v m="$(peak "$1")" 'BEGIN{print m/1024}')"
}
row cat_copy "cat source > copy" "" ""
row split_never "split --crc32 never" cat_copy "cat source > copy"
row split_list "split with CRC32 list" cat_copy "cat source > copy"
row bare_split "bare copy into pieces" cat_copy "cat source > copy"
row cat_join "cat pieces > joined" "" ""
row restore "restore" cat_join "cat pieces > joined"
row bare_join "bare copy out of pieces" cat_join "cat pieces > joined"
row cat_read "cat pieces > /dev/null" "" ""
row check "check" cat_read "cat pieces > /dev/null"
