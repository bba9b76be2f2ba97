#!/usr/bin/env bash
# Times the ReName tab on a folder of pieces, offscreen, through the tab's own code path: the
# listing (" 読込") and the renaming to the internal names ("開始"). The folder holds one set of
# N pieces of 1 KB (17,576 by default: the most a set can have, "aaa" … "zzz") under random
# names, as a download tool leaves them.
#
#   bench/rename_tab.sh [--files N] [--dir DIR] [--build BUILD_DIR]
#
# Without --build, a Release build of rename_tab_bench and vornadel-cli is made in build-bench-ui.
#
# The targets: 17,576 pieces listed in under 2 s and renamed in under 5 s. Not a timed test: a
# shared machine is noisy, so the figures are for reading, not for asserting.
set -euo pipefail

files=17576
dir=""
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files="$2"; shift 2 ;;
    --dir) dir="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

root="$(cd "$(dirname "$0")/.." && pwd)"
[ -n "$build" ] || build="$root/build-bench-ui"
build="$(cd "$build" 2>/dev/null && pwd || echo "$build")"
if [ ! -x "$build/bench/rename_tab_bench" ] || [ ! -x "$build/src/cli/vornadel-cli" ]; then
  echo "building rename_tab_bench and vornadel-cli (Release) in build-bench-ui ..." >&2
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORNADEL_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target rename_tab_bench vornadel-cli -j"$(nproc)" >/dev/null
fi

[ -n "$dir" ] || dir="$(mktemp -d "${TMPDIR:-/tmp}/vornadel-rename.XXXXXX")"
mkdir -p "$dir/pieces"
trap 'rm -rf "$dir"' EXIT
head -c "$((files * 1024))" /dev/urandom >"$dir/source.bin"
# The divide log goes beside the folder: "source.log" is one of the pieces' own names.
"$build/src/cli/vornadel-cli" split "$dir/source.bin" -o "$dir/pieces" -s 1 --letters \
  --rename 8 --crc32 never --log-dir "$dir" -y >/dev/null
echo "$(ls "$dir/pieces" | wc -l) pieces under random names in $dir/pieces"
# The window's start folder (settings files, "camouflage") is the run's own folder.
(cd "$dir" && XDG_RUNTIME_DIR="$dir" QT_QPA_PLATFORM=offscreen \
  "$build/bench/rename_tab_bench" "$dir/pieces")
