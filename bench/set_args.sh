# Sourced by the benchmarks over one large random file split into a set: reads --size, --piece,
# --rounds, --dir, --cli and --percent into size, piece, rounds, dir, cli and percent (the caller
# sets their defaults first; dir and cli may stay empty), and for -h prints the script's comment
# lines 2 to help_end.
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size="$2"; shift 2 ;;
    --piece) piece="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --dir) dir="$2"; shift 2 ;;
    --cli) cli="$2"; shift 2 ;;
    --percent) percent="$2"; shift 2 ;;
    -h|--help) sed -n "2,${help_end}p" "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
