#!/usr/bin/env bash
# Makes the README's pictures in docs/ from the headless scenarios in scripts/screenshots/:
#   scripts/screenshots.sh [SIZE]     (SIZE defaults to 1280x720)
# Each scenario names its starting scene in a "# scene:" line and writes "shot.png"; it runs in
# a fresh data directory, so the pictures do not depend on what this machine has stored.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
size="${1:-1280x720}"
game="$root/build/app/pendrake"
if [ ! -x "$game" ]; then
  "$root/scripts/install.sh"
  mkdir -p "$root/build"
  "$root/scripts/build.sh" "$root/build" > /dev/null
fi
mkdir -p "$root/docs"
for scenario in "$root"/scripts/screenshots/*.txt; do
  name="$(basename "$scenario" .txt)"
  scene="$(sed -n 's/^# scene: *//p' "$scenario")"
  work="$(mktemp -d)"
  (cd "$work" && "$game" --headless --seed 7 --size "$size" --data-dir "$work/data" --scene "${scene:-0}" \
     --script "$scenario" > run.log 2>&1) || { echo "$name: the run failed"; tail -5 "$work/run.log"; exit 1; }
  [ -f "$work/shot.png" ] || { echo "$name: no picture was taken"; exit 1; }
  mv "$work/shot.png" "$root/docs/$name.png"
  rm -rf "$work"
  echo "docs/$name.png"
done
