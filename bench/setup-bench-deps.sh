#!/usr/bin/env bash
# Installs what the benchmarks compare with and the program itself does not need: par2, the
# common parity tool (bench/recovery.sh). Safe to run again; returns non-zero when it cannot.
set -euo pipefail
if command -v par2 >/dev/null; then
  exit 0
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends par2
