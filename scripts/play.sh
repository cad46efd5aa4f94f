#!/usr/bin/env bash
# Installs what is missing, builds, and plays. Without a display the game plays itself headless.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install.sh"
mkdir -p "$root/build"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release -DPENDRAKE_TESTS=OFF -DPENDRAKE_BENCH=OFF > /dev/null
exec "$root/build/app/pendrake" "$@"
