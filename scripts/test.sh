#!/usr/bin/env bash
# Installs what is missing, builds with every core, runs the tests, then runs them again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and plays the browser build in Chromium.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install.sh"
jobs="$(nproc)"

echo "== build"
# Every option is set here, not taken from the tree's cache: scripts/play.sh configures the same
# tree with the tests off, and a run that finds no tests is a failure, never a pass.
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENDRAKE_WERROR=ON \
  -DPENDRAKE_SANITIZE=OFF -DPENDRAKE_TESTS=ON -DPENDRAKE_BENCH=ON
echo "== tests"
ctest --test-dir "$root/build" --output-on-failure --no-tests=error --parallel "$jobs"

echo "== sanitizer build"
"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DPENDRAKE_WERROR=ON \
  -DPENDRAKE_SANITIZE=ON -DPENDRAKE_TESTS=ON -DPENDRAKE_BENCH=OFF
echo "== tests under ASan + UBSan"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure --no-tests=error --parallel "$jobs"
echo "== fuzzing, 10 s per target, under ASan + UBSan"
"$root/scripts/fuzz.sh" 10
echo "== monkey soak, a minute of game time per scene, under ASan + UBSan"
"$root/scripts/soak.sh" --minutes 1 --seeds 4 --build "$root/build-asan"
"$root/scripts/web-test.sh"
echo "== all tests passed"
