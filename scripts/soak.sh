#!/usr/bin/env bash
# Monkey soak: seeded random input (presses, holds, drags, taps on named objects, UI clicks, scene
# loads) as scenario scripts, run headless under the ASan + UBSan build, with the state dumped
# every 10 s of game time and checked for the game's invariants. One line per seed, then a total.
#   scripts/soak.sh [--minutes M] [--seeds S] [--first-seed N] [--build DIR] [--keep DIR]
# Seed n starts in scene n mod 4 (menu, game, tutorial, schoolyard). Exits 1 when any run crashed,
# had a sanitizer report or broke an invariant.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
minutes=1 seeds=4 first=1 build="$root/build-asan" keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    --seeds) seeds="$2"; shift 2 ;;
    --first-seed) first="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "usage: $0 [--minutes M] [--seeds S] [--first-seed N] [--build DIR] [--keep DIR]" >&2; exit 2 ;;
  esac
done
[[ "$minutes" =~ ^[0-9]+(\.[0-9]+)?$ && "$seeds" =~ ^[1-9][0-9]*$ && "$first" =~ ^[0-9]+$ ]] ||
  { echo "--minutes, --seeds and --first-seed take positive numbers" >&2; exit 2; }
game="$build/app/pendrake" check="$build/tests/soak_check"
if [ ! -x "$game" ] || [ ! -x "$check" ]; then
  "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DPENDRAKE_SANITIZE=ON -DPENDRAKE_TESTS=ON -DPENDRAKE_BENCH=OFF
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

scenes=(0 1 2 santruong)
objects=(play chuong replay btnVideo btnLetGo vung_quyenru nv nhanvat hocsinh_1 hocsinh_2 thaygiao)
widgets=(btnPlay btnNormal btnEndless btnTutorial btnHome btnReplay btnResume btnMute btnSound btnOK
         btnNoThanks btnClose btnVideo btnLetGo btnMoreGame Pause)

# Writes the script of one seed: a command every 0.05 to 1.5 s of unscaled time. Times are kept
# in centiseconds and every random number is drawn in this shell (a subshell reseeds RANDOM), so a
# seed always writes the same script.
generate() {
  local seed="$1" seconds="$2" out="$3" t=0 end=$(( $2 * 100 )) at x y kind step
  RANDOM="$seed"
  : > "$out"
  stamp() { printf -v at '%d.%02d' $(( $1 / 100 )) $(( $1 % 100 )); }
  point() { x="$(( RANDOM % 35 - 17 )).$(( RANDOM % 10 ))"; y="$(( RANDOM % 19 - 9 )).$(( RANDOM % 10 ))"; }
  while (( t < end )); do
    kind=$(( RANDOM % 100 ))
    stamp "$t"; point
    if (( kind < 30 )); then
      echo "$at tap $x $y" >> "$out"
    elif (( kind < 45 )); then  # a hold, released later
      echo "$at down $x $y" >> "$out"
      stamp $(( t + 20 + RANDOM % 300 )); echo "$at up" >> "$out"
    elif (( kind < 60 )); then  # a drag
      echo "$at down $x $y" >> "$out"
      for step in 1 2 3 4 5; do
        stamp $(( t + step * 10 )); point; echo "$at move $x $y" >> "$out"
      done
      stamp $(( t + 60 )); echo "$at up" >> "$out"
    elif (( kind < 75 )); then
      echo "$at tap-on ${objects[RANDOM % ${#objects[@]}]}" >> "$out"
    elif (( kind < 80 )); then
      echo "$at down-on ${objects[RANDOM % ${#objects[@]}]}" >> "$out"
    elif (( kind < 97 )); then
      echo "$at click ${widgets[RANDOM % ${#widgets[@]}]}" >> "$out"
    else
      echo "$at load ${scenes[RANDOM % ${#scenes[@]}]}" >> "$out"
    fi
    t=$(( t + 5 + RANDOM % 146 ))
  done
  local d
  for (( d = 10; d < seconds; d += 10 )); do echo "$d dump $work/dump-$seed-$d.json" >> "$out"; done
  echo "$seconds quit" >> "$out"
}

total_minutes=0 total_frames=0 total_commands=0 total_crashes=0 total_reports=0 total_breaks=0
for (( seed = first; seed < first + seeds; seed++ )); do
  seconds=$(awk -v m="$minutes" 'BEGIN{printf "%d", m * 60}')
  script="$work/soak-$seed.txt" data="$work/data-$seed" log="$work/run-$seed.log"
  generate "$seed" "$seconds" "$script"
  commands=$(grep -c . "$script")
  scene="${scenes[seed % ${#scenes[@]}]}"
  status=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$game" --headless --seed "$seed" --data-dir "$data" --scene "$scene" --script "$script" \
      --frames $(( seconds * 60 + 600 )) --dump-state "$work/dump-$seed-end.json" > "$log" 2>&1 || status=$?
  # 0: done; 3: some command found nothing to act on, which random input does all the time.
  crashes=0; [ "$status" -eq 0 ] || [ "$status" -eq 3 ] || crashes=1
  reports=$(grep -cE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$log" || true)
  dumps=("$work"/dump-"$seed"-*.json)
  [ -e "${dumps[0]}" ] || dumps=()
  breaks=0
  if [ ${#dumps[@]} -gt 0 ]; then
    "$check" "${dumps[@]}" > "$work/check-$seed.txt"
    breaks=$(tail -n 1 "$work/check-$seed.txt")
    head -n -1 "$work/check-$seed.txt" | head -n 5 | sed "s|^|  seed $seed: |"
  fi
  frames=0
  if [ -e "$work/dump-$seed-end.json" ]; then
    frames=$(grep -m1 -o '"frame": *[0-9]*' "$work/dump-$seed-end.json" | grep -o '[0-9]*$')
  fi
  game_minutes=$(awk -v f="$frames" 'BEGIN{printf "%.1f", f / 3600}')
  printf 'seed %d (scene %s): %s min of game time, %d frames, %d commands, %d crashes, %d sanitizer reports, %d invariant breaks\n' \
    "$seed" "$scene" "$game_minutes" "$frames" "$commands" "$crashes" "$reports" "$breaks"
  if [ "$crashes" -ne 0 ] || [ "$reports" -ne 0 ]; then
    echo "  exit status $status; the end of its log:"; tail -n 15 "$log" | sed 's/^/    /'
  fi
  if [ -n "$keep" ]; then mkdir -p "$keep"; cp "$script" "$log" "$keep/"; fi
  total_minutes=$(awk -v a="$total_minutes" -v b="$game_minutes" 'BEGIN{printf "%.1f", a + b}')
  total_frames=$(( total_frames + frames )); total_commands=$(( total_commands + commands ))
  total_crashes=$(( total_crashes + crashes )); total_reports=$(( total_reports + reports ))
  total_breaks=$(( total_breaks + breaks ))
done
printf 'total: %d seeds, %s min of game time, %d frames, %d commands, %d crashes, %d sanitizer reports, %d invariant breaks\n' \
  "$seeds" "$total_minutes" "$total_frames" "$total_commands" "$total_crashes" "$total_reports" "$total_breaks"
[ "$total_crashes" -eq 0 ] && [ "$total_reports" -eq 0 ] && [ "$total_breaks" -eq 0 ]
