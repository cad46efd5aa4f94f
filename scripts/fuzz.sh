#!/usr/bin/env bash
# Runs each libFuzzer target in tests/fuzz for SECONDS (default 60) under ASan + UBSan, from the
# seed corpus in tests/fuzz/corpus (and, for scripts, the scenarios in the repo). Builds the clang
# tree build-fuzz first when needed. A crash leaves its input in build-fuzz/crashes and fails.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [SECONDS]" >&2; exit 2; }
build="$root/build-fuzz"
if [ ! -f "$build/build.ninja" ]; then
  mkdir -p "$build"
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENDRAKE_FUZZ=ON \
    -DPENDRAKE_TESTS=OFF -DPENDRAKE_BENCH=OFF -DPENDRAKE_WERROR=ON > "$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
fi
cmake --build "$build" --parallel "$(nproc)" --target fuzz_all

crashes="$build/crashes"
mkdir -p "$crashes"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for name in script settings stored database name; do
  seeds=("$root/tests/fuzz/corpus/$name")
  [ "$name" = script ] && seeds+=("$root/tests/scenarios" "$root/scripts/screenshots")
  mkdir -p "$work/$name"
  status=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$crashes/$name-" "$work/$name" "${seeds[@]}" > "$work/$name.log" 2>&1 || status=$?
  runs=$(grep -o 'Done [0-9]* runs' "$work/$name.log" | grep -o '[0-9]*' || echo 0)
  if [ "$status" -eq 0 ]; then
    echo "fuzz_$name: ${runs} runs in ${seconds} s, no crash"
  else
    failed=1
    echo "fuzz_$name: FAILED (exit $status); the input is in $crashes:"
    grep -E "ERROR:|runtime error|check failed|Test unit written" "$work/$name.log" | head -n 5 | sed 's/^/  /'
  fi
done
exit "$failed"
