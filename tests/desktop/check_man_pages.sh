#!/usr/bin/env bash
# Each man page renders with man -l, without a single warning of the formatter.
set -euo pipefail
status=0
for page in "$@"; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -l "$page" 2>&1 >/dev/null)" || {
    echo "man -l failed on $page" >&2
    status=1
  }
  if [ -n "$warnings" ]; then
    echo "$page:" >&2
    echo "$warnings" >&2
    status=1
  fi
  # The page says something: its NAME line is there.
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || {
    echo "$page renders without a NAME section" >&2
    status=1
  }
done
exit $status
