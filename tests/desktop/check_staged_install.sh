#!/usr/bin/env bash
# `cmake --install` into a temporary prefix puts exactly the program's files there, and they
# fit together: the desktop entry starts an installed program and names an installed icon, each
# PNG has its folder's size, the metainfo launches the installed desktop entry.
set -euo pipefail
build="$1"
here="$(dirname "$0")"
. "$here/installed_files.sh"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/usr" >/dev/null

status=0
actual="$(cd "$tmp/usr" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)"
if [ "$actual" != "$(installed_files)" ]; then
  echo "installed files differ from the expected list:" >&2
  diff <(installed_files) <(echo "$actual") >&2 || true
  status=1
fi
for program in vornadel vornadel-cli; do
  [ -x "$tmp/usr/bin/$program" ] || { echo "bin/$program is not executable" >&2; status=1; }
done
"$tmp/usr/bin/vornadel-cli" --version >/dev/null || { echo "vornadel-cli --version failed" >&2; status=1; }
# The installed program finds the installed catalogs: its messages in English for an English
# desktop, in Japanese without a language.
mkdir "$tmp/lang"
echo "no piece header here" >"$tmp/lang/x.000"
english="$(cd "$tmp/lang" && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8 \
  "$tmp/usr/bin/vornadel-cli" check x.000 2>&1 || true)"
grep -q "Error: This is not a piece made by Vornadel" <<<"$english" || {
  echo "the installed vornadel-cli did not speak English: $english" >&2
  status=1
}
japanese="$(cd "$tmp/lang" && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 \
  "$tmp/usr/bin/vornadel-cli" check x.000 2>&1 || true)"
grep -q "エラー: Vornadelの分割ファイルではありません" <<<"$japanese" || {
  echo "the installed vornadel-cli did not speak Japanese: $japanese" >&2
  status=1
}

entry="$tmp/usr/share/applications/vornadel.desktop"
desktop-file-validate --no-hints "$entry" || status=1
exec_program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
[ -x "$tmp/usr/bin/$exec_program" ] || { echo "Exec names '$exec_program', not installed" >&2; status=1; }
grep -qx 'Exec=vornadel %f' "$entry" || { echo "Exec does not hand over a file (%f)" >&2; status=1; }
icon="$(sed -n 's/^Icon=//p' "$entry")"
[ -f "$tmp/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || {
  echo "Icon '$icon' is not installed" >&2
  status=1
}
for png in "$tmp"/usr/share/icons/hicolor/*x*/apps/*.png; do
  size="$(basename "$(dirname "$(dirname "$png")")")"
  want="${size%x*} x ${size#*x}"
  file -b "$png" | grep -q "PNG image data, $want," || {
    echo "$png is not a $size PNG: $(file -b "$png")" >&2
    status=1
  }
done
grep -q "<launchable type=\"desktop-id\">vornadel.desktop</launchable>" \
  "$tmp/usr/share/metainfo/io.github.vornadel.Vornadel.metainfo.xml" || {
  echo "the metainfo does not launch vornadel.desktop" >&2
  status=1
}
grep -q 'MimeType=application/x-vornadel-piece;' "$entry" || {
  echo "the desktop entry does not take the piece type" >&2
  status=1
}
exit $status
