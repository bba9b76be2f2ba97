# Sourced by the benchmarks that time commands side by side: measure runs a command after the
# caller's warm function and keeps its wall time and peak memory by name; in_turn runs step_*
# functions in order, or backwards when reverse=1; row prints a command's median time and, against
# a reference, the median, smallest and largest of the per-round ratios, and its peak memory.
# The caller sets dir (where time.txt and command.err go) and, for its table, label_width.
declare -A times mems
label_width=24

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
in_turn() {  # steps, in the given order or, when reverse=1, backwards
  local steps=("$@") i
  for ((i = 0; i < ${#steps[@]}; i++)); do
    if [ "$reverse" = 1 ]; then "step_${steps[${#steps[@]} - 1 - i]}"; else "step_${steps[i]}"; fi
  done
}
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
# The ratios of one command to its reference, round by round.
ratios() {  # command, reference
  paste -d ' ' <(echo "${times[$1]}" | tr ' ' '\n' | grep -v '^$') \
    <(echo "${times[$2]}" | tr ' ' '\n' | grep -v '^$') | awk '{printf "%.4f ", $1/$2}'
}
peak() { echo "${mems[$1]}" | tr ' ' '\n' | grep -v '^$' | sort -g | tail -n 1; }
header() {
  # The machine, so that tables from two machines can be told apart.
  local cpu
  cpu="$(sed -n 's/^model name[[:space:]]*: *//p' /proc/cpuinfo | head -n 1)"
  [ -n "$cpu" ] || cpu="$(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
  echo "cpu: $cpu ($(nproc) cores)"
  echo "kernel: $(uname -sr)"
  printf "%-${label_width}s %9s %-26s %8s %14s %9s\n" command "median s" "against" "x median" \
    "x min-max" "peak MiB"
}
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
  printf "%-${label_width}s %9.3f %-26s %8s %14s %9.1f\n" "$2" "$t" "$against" "$x" "$spread" \
    "$(awk -v m="$(peak "$1")" 'BEGIN{print m/1024}')"
}
