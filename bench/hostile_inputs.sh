#!/usr/bin/env bash
# Feeds vornadel-cli the large crafted inputs that once took minutes and gigabytes, and prints
# the wall time and the peak resident memory of each run. Each input comes in two sizes, so that
# the growth can be read off: time and memory should grow at most in proportion to the input.
#
#   bench/hostile_inputs.sh [--dir DIR] [--cli PATH] [--timeout SECONDS]
#
#   missing list    one line of N ranges ("q000-z99" ...), 9 bytes each (resplit --missing);
#                   refused after the first names that a set could hold; and the largest list
#                   that is taken (17,576 names, none of them in the set)
#   long line       a missing list of one line of N MB without a line break
#   history         a rename history of N lines, undone (rename --undo)
#   folder          a folder of N small files, renamed to their internal names (rename)
#
# The targets: every run under a second and under 64 MiB. Not a timed test: a shared machine is
# noisy, so the figures are for reading, not for asserting.
set -euo pipefail

dir=""
cli=""
limit=120
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir="$2"; shift 2 ;;
    --cli) cli="$2"; shift 2 ;;
    --timeout) limit="$2"; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

. "$(dirname "$0")/find_cli.sh"
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 2; }

[ -n "$dir" ] || dir="$(mktemp -d "${TMPDIR:-/tmp}/vornadel-hostile.XXXXXX")"
mkdir -p "$dir"
trap 'rm -rf "$dir"' EXIT

# A small set with its divide log: 64 pieces of 1 KB.
mkdir -p "$dir/set"
head -c 65536 /dev/urandom >"$dir/set/src.bin"
"$cli" split "$dir/set/src.bin" -o "$dir/set" -s 1 --crc32 never -y >/dev/null

missing_list() {  # ranges file
  awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "q000-z99 "; printf "\r\n" }' >"$2"
}
long_line() {  # megabytes file
  head -c "$(($1 * 1048576))" /dev/zero | tr '\0' 'a' >"$2"
}
history() {  # lines file folder
  { printf '%s/\r\n' "$3"; awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++)
      printf "piece%06d.000 > gone%06d.000\r\n", i, i }'; } >"$2"
}
folder() {  # files folder
  mkdir -p "$2"
  (cd "$2" && seq -f 'file%06g.bin' 1 "$1" | xargs touch)
}

# Wall time, and the processor time (user + system) that does not depend on what else runs.
printf '%-34s %8s %8s %9s %6s\n' input "wall s" "cpu s" "peak MiB" status
run() {  # label, command...
  local label="$1"; shift
  local status=0
  /usr/bin/time -o "$dir/time.txt" -f '%e %U %S %M' timeout "$limit" "$@" >/dev/null \
    2>"$dir/err.txt" || status=$?
  local wall user sys mem
  read -r wall user sys mem < <(tail -n 1 "$dir/time.txt")
  printf '%-34s %8s %8.2f %9.1f %6s\n' "$label" "$wall" "$(awk -v u="$user" -v s="$sys" \
    'BEGIN{print u+s}')" "$(awk -v m="$mem" 'BEGIN{print m/1024}')" "$status"
  [ "$status" -ne 124 ] || echo "  (stopped after $limit s)"
  if [ -s "$dir/err.txt" ]; then head -c 300 "$dir/err.txt" | head -n 2 | sed 's/^/  /'; fi
}

for n in 10000 20000; do
  missing_list "$n" "$dir/list$n.txt"
  rm -rf "$dir/out" && mkdir -p "$dir/out"
  run "missing list, $n ranges" "$cli" resplit "$dir/set/src.log" "$dir/set/src.bin" \
    --missing "$dir/list$n.txt" -o "$dir/out" --crc32 never -y
done
# The largest list that is accepted: every name of the letter sequence, one line.
printf 'srcaaa-zzz\r\n' >"$dir/whole.txt"
rm -rf "$dir/out" && mkdir -p "$dir/out"
run "missing list, 17,576 names (taken)" "$cli" resplit "$dir/set/src.log" "$dir/set/src.bin" \
  --missing "$dir/whole.txt" -o "$dir/out" --crc32 never -y
for mb in 50 100; do
  long_line "$mb" "$dir/line$mb.txt"
  rm -rf "$dir/out" && mkdir -p "$dir/out"
  run "missing list, one $mb MB line" "$cli" resplit "$dir/set/src.log" "$dir/set/src.bin" \
    --missing "$dir/line$mb.txt" -o "$dir/out" --crc32 never -y
  rm -f "$dir/line$mb.txt"
done
mkdir -p "$dir/empty"
for n in 20000 100000; do
  history "$n" "$dir/history$n.rnh" "$dir/empty"
  run "rename history, $n lines" "$cli" rename --undo "$dir/history$n.rnh"
done
for n in 10000 20000; do
  folder "$n" "$dir/folder$n"
  run "rename folder, $n files" "$cli" rename "$dir/folder$n"
done
