#!/usr/bin/env bash
# A MIME database with the piece type (and the standard types beside it) recognises a plain first
# piece made by vornadel-cli, whatever its name, and leaves text files alone. Asked through GLib
# (gio) and through xdg-mime, with nothing of the user's or the system's database in the way.
set -euo pipefail
type_xml="$1"
cli="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/share/mime/packages" "$tmp/home" "$tmp/files"
cp /usr/share/mime/packages/freedesktop.org.xml "$tmp/share/mime/packages/"
cp "$type_xml" "$tmp/share/mime/packages/vornadel.xml"
PKGSYSTEM_ENABLES_FSYNC=0 update-mime-database "$tmp/share/mime" >/dev/null 2>&1

head -c 5000 /dev/urandom >"$tmp/files/source.bin"
(cd "$tmp/files" && "$cli" split source.bin -s 2 --crc32 never >/dev/null)
(cd "$tmp/files" && "$cli" split source.bin -s 2 --letters -n lettered --crc32 never >/dev/null)
cp "$tmp/files/source.000" "$tmp/files/received"
cp "$tmp/files/source.000" "$tmp/files/k3f9.003"
printf 'hello\r\n' >"$tmp/files/notes.txt"
printf 'hello\n' >"$tmp/files/plain"
printf 'Vornadel cuts a file into pieces.\n' >"$tmp/files/about"

query() {
  env -i PATH="$PATH" HOME="$tmp/home" XDG_DATA_HOME="$tmp/home" XDG_DATA_DIRS="$tmp/share" "$@"
}
status=0
expect() {
  local name="$1" want="$2" got
  got="$(query gio info -a standard::content-type "$tmp/files/$name" |
    sed -n 's/^ *standard::content-type: //p')"
  [ "$got" = "$want" ] || { echo "gio: $name is '$got', expected '$want'" >&2; status=1; }
  got="$(query xdg-mime query filetype "$tmp/files/$name")"
  [ "$got" = "$want" ] || { echo "xdg-mime: $name is '$got', expected '$want'" >&2; status=1; }
}
piece=application/x-vornadel-piece
for name in source.000 source.001 lettered.aaa received k3f9.003; do expect "$name" "$piece"; done
for name in notes.txt plain about; do expect "$name" text/plain; done
exit $status
