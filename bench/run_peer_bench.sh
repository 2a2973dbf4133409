#!/usr/bin/env bash
# Brimlock beside jstar, nano, vim and mg in a pseudo-terminal (not run by
# CI). Installs the peers from the distribution when they are missing,
# builds the editor, and runs bench/peer_bench.py with any arguments given:
#
#   bench/run_peer_bench.sh [--runs 5] [--scenarios 1,2,3] [--markdown out.md]
#   bench/run_peer_bench.sh --large --runs 1   # the 1,000,000-line file only
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${BRIM_BUILD_DIR:-$PWD/build-perf}"

missing=()
for tool in jstar nano vim mg; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  packages=()
  for tool in "${missing[@]}"; do
    case "$tool" in
      jstar) packages+=(joe) ;;
      *) packages+=("$tool") ;;
    esac
  done
  echo "peer bench: installing ${packages[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${packages[@]}"
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target brimlock
exec python3 bench/peer_bench.py --brimlock "$build/brimlock" "$@"
