#!/usr/bin/env bash
# The Debian package of this build (CPack, as scripts/package.sh makes it): its name, its control
# fields, the dependencies dpkg-shlibdeps computed from the binaries plus the font, and its files.
# Installing it into a fresh system is not done here; its programs are run from the unpacked tree.
set -euo pipefail
build="$1"
version="$2"
here="$(dirname "$0")"
. "$here/installed_files.sh"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
arch="$(dpkg --print-architecture)"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || {
  cat "$tmp/cpack.log" >&2
  exit 1
}
deb="$tmp/out/vornadel_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "no $deb; made: $(ls "$tmp/out")" >&2; exit 1; }

status=0
field() { dpkg-deb -f "$deb" "$1"; }
check_field() {
  [ "$(field "$1")" = "$2" ] || { echo "$1 is '$(field "$1")', expected '$2'" >&2; status=1; }
}
check_field Package vornadel
check_field Version "$version"
check_field Architecture "$arch"
check_field Section utils
[ -n "$(field Maintainer)" ] || { echo "no Maintainer" >&2; status=1; }
[ -n "$(field Description)" ] || { echo "no Description" >&2; status=1; }

# Depends: the libraries of both programs (computed, so with versions; the names of a later
# Debian may carry a t64 or a newer ICU number), the font and Qt's translations.
depends="$(field Depends)"
for wanted in 'libc6 \(>= ' 'libstdc\+\+6 \(>= ' 'libqt6widgets6(t64)? \(>= ' \
  'libqt6gui6(t64)? \(>= ' 'libqt6core6(t64)? \(>= ' 'libicu[0-9]+ \(>= ' \
  'fonts-ipafont-gothic \| fonts-japanese-gothic' 'qt6-translations-l10n'; do
  echo ", $depends" | grep -Eq ", $wanted" || {
    echo "Depends lacks '$wanted': $depends" >&2
    status=1
  }
done
case "$depends" in
  *libgtest* | *libbenchmark*) echo "Depends names a test library: $depends" >&2; status=1 ;;
esac

dpkg-deb -x "$deb" "$tmp/root"
packaged="$(cd "$tmp/root/usr" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)"
if [ "$packaged" != "$(installed_files)" ]; then
  echo "packaged files differ from the expected list:" >&2
  diff <(installed_files) <(echo "$packaged") >&2 || true
  status=1
fi
# Nothing outside /usr, and the binaries stripped.
[ "$(ls "$tmp/root")" = usr ] || { echo "package holds $(ls "$tmp/root")" >&2; status=1; }
for program in vornadel vornadel-cli; do
  file -b "$tmp/root/usr/bin/$program" | grep -q ', stripped' || {
    echo "usr/bin/$program is not stripped" >&2
    status=1
  }
done
"$tmp/root/usr/bin/vornadel-cli" --version | grep -q "$version" || {
  echo "the packaged vornadel-cli does not run" >&2
  status=1
}
exit $status
