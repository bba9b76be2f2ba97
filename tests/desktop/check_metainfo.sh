#!/usr/bin/env bash
# The AppStream metainfo validates (no network) and its newest release is the project's version.
set -euo pipefail
metainfo="$1"
version="$2"
appstreamcli validate --no-net "$metainfo"
newest="$(xmllint --xpath 'string(/component/releases/release[1]/@version)' "$metainfo")"
if [ "$newest" != "$version" ]; then
  echo "newest release in $metainfo is '$newest', the project is at '$version'" >&2
  exit 1
fi
