#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh DIR [cmake options...]
# The configure output is kept in DIR/configure.log, inside the (ignored) tree; it is shown when
# the configure fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
mkdir -p "$dir"
log="$dir/configure.log"
cmake -S "$root" -B "$dir" -G Ninja "$@" > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build "$dir" --parallel "$(nproc)"
