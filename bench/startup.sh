#!/usr/bin/env bash
# How fast the game starts: the milliseconds from exec to the first title
# picture in a real window under Xvfb (in a copy of the game without its
# opening movie), to the opening movie's first picture (the game as it is),
# and the wall time of `--headless --frames 1` for both. With a second
# binary the runs of the two alternate, and the medians are compared as
# ratios (new / base).
#
#   bench/startup.sh [-n RUNS] [-g GAME_DIR] ZONAR [BASE_ZONAR]
#
# GAME_DIR defaults to game/ next to ZONAR (build/mkdemo demo build/game).
# Needs Xvfb, g++ and the Xlib headers (Debian: xvfb, g++, libx11-dev).
set -euo pipefail

runs=9
game=""
while getopts "n:g:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    g) game=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] && [ $# -le 2 ] || { sed -n 2,12p "$0" >&2; exit 2; }
bins=("$(realpath "$1")")
[ $# -eq 2 ] && bins+=("$(realpath "$2")")
[ -n "$game" ] || game=$(dirname "${bins[0]}")/game
[ -f "$game/system.pkd" ] || { echo "startup: no game in $game" >&2; exit 2; }
game=$(realpath "$game")

bench=startup
# shellcheck source=idle/common.sh
source "$(dirname "$0")/idle/common.sh"

# first BIN GAME: ms from exec to the first picture that is not black.
first() {
  XDG_RUNTIME_DIR=$(mktemp -d -p "$work") "$work/first_picture" wait "${area[@]}" 10000 -- \
    "$1" --game-dir "$2" -window
}

# headless BIN GAME: wall ms of one headless frame, exec to exit.
headless() {
  local start end
  start=$(date +%s%N)
  XDG_RUNTIME_DIR=$(mktemp -d -p "$work") "$1" --game-dir "$2" --headless --frames 1 \
    >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v d=$((end - start)) 'BEGIN { printf "%.1f\n", d / 1e6 }'
}

results="$work/results"
: >"$results"
for ((i = 1; i <= runs; ++i)); do
  # Alternate which binary goes first, so drift of the machine falls on both.
  order=("${!bins[@]}")
  if ((i % 2 == 0)) && ((${#bins[@]} == 2)); then order=(1 0); fi
  for k in "${order[@]}"; do
    bin=${bins[$k]}
    echo "$k title $(first "$bin" "$work/still")" >>"$results"
    echo "$k opening $(first "$bin" "$game")" >>"$results"
    echo "$k headless-title $(headless "$bin" "$work/still")" >>"$results"
    echo "$k headless-opening $(headless "$bin" "$game")" >>"$results"
  done
  echo "run $i done" >&2
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
value() { awk -v k="$1" -v w="$2" '$1 == k && $2 == w { print $3 }' "$results" | median; }

printf "%-36s" "median ms of $runs runs"
for k in "${!bins[@]}"; do printf "%12s" "$([ "$k" -eq 0 ] && echo new || echo base)"; done
[ ${#bins[@]} -eq 2 ] && printf "%12s" "new / base"
echo
for row in "title exec to title picture, window" "opening exec to opening picture, window" \
  "headless-title --headless --frames 1, no opening" \
  "headless-opening --headless --frames 1, opening"; do
  read -r what label <<<"$row"
  printf "%-36s" "$label"
  vals=()
  for k in "${!bins[@]}"; do
    v=$(value "$k" "$what")
    vals+=("$v")
    printf "%12s" "$v"
  done
  if [ ${#bins[@]} -eq 2 ]; then
    awk -v a="${vals[0]}" -v b="${vals[1]}" 'BEGIN { if (b > 0) printf "%12.2f", a / b; else printf "%12s", "-" }'
  fi
  echo
done
