#!/usr/bin/env bash
# What the game costs while nothing moves, in a real window under Xvfb: CPU
# seconds per 10 s, resident memory and threads on the static title (in a
# copy of the game without its opening movie) and on a story page waiting
# for a click, the same while the opening movie plays, and the milliseconds
# from exec to the first picture in the window. With a second binary the runs of the two
# alternate, and the medians are compared as ratios (new / base).
#
#   bench/idle.sh [-n RUNS] [-s SECONDS] [-g GAME_DIR] ZONAR [BASE_ZONAR]
#
# GAME_DIR defaults to game/ next to ZONAR (build/mkdemo demo build/game).
# Needs Xvfb, g++ and the Xlib headers (Debian: xvfb, g++, libx11-dev).
set -euo pipefail

runs=3
seconds=10
game=""
while getopts "n:s:g:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    s) seconds=$OPTARG ;;
    g) game=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] && [ $# -le 2 ] || { sed -n 2,11p "$0" >&2; exit 2; }
bins=("$(realpath "$1")")
[ $# -eq 2 ] && bins+=("$(realpath "$2")")
[ -n "$game" ] || game=$(dirname "${bins[0]}")/game
[ -f "$game/system.pkd" ] || { echo "idle: no game in $game" >&2; exit 2; }
game=$(realpath "$game")

bench=idle
# shellcheck source=idle/common.sh
source "$(dirname "$0")/idle/common.sh"
tick=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
status_of() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

# idle BIN GAME SETTLE ARGS...: "cpu_s rss_mib threads" over $seconds after
# SETTLE s.
idle() {
  local bin=$1 dir=$2 settle=$3
  shift 3
  XDG_RUNTIME_DIR=$(mktemp -d -p "$work") "$bin" --game-dir "$dir" -window "$@" \
    >/dev/null 2>&1 &
  local pid=$!
  sleep "$settle"
  local a b
  a=$(cpu_ticks $pid)
  sleep "$seconds"
  b=$(cpu_ticks $pid)
  local rss threads
  rss=$(status_of $pid VmRSS)
  threads=$(status_of $pid Threads)
  kill $pid
  wait $pid 2>/dev/null || true
  awk -v d=$((b - a)) -v t="$tick" -v s="$seconds" -v r="$rss" -v n="$threads" \
    'BEGIN { printf "%.3f %.1f %d\n", d / t * 10 / s, r / 1024, n }'
}

first() {
  XDG_RUNTIME_DIR=$(mktemp -d -p "$work") "$work/first_picture" wait "${area[@]}" 10000 -- \
    "$1" --game-dir "$game" -window
}

results="$work/results"
: >"$results"
for ((i = 1; i <= runs; ++i)); do
  # Alternate which binary goes first, so drift of the machine falls on both.
  order=("${!bins[@]}")
  if ((i % 2 == 0)) && ((${#bins[@]} == 2)); then order=(1 0); fi
  for k in "${order[@]}"; do
    bin=${bins[$k]}
    read -r c r t < <(idle "$bin" "$work/still" 4)
    echo "$k title cpu $c rss $r threads $t" >>"$results"
    read -r c r t < <(idle "$bin" "$work/still" 5 --start-script startup.scp)
    echo "$k page cpu $c rss $r threads $t" >>"$results"
    # The 15 s opening, from its second second on.
    read -r c r t < <(idle "$bin" "$game" 1)
    echo "$k movie cpu $c rss $r threads $t" >>"$results"
    echo "$k first ms $(first "$bin")" >>"$results"
    echo "run $i, binary $k done" >&2
  done
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
value() { awk -v k="$1" -v w="$2" -v f="$3" '$1 == k && $2 == w { print $f }' "$results" | median; }

printf "%-28s" "median of $runs runs"
for k in "${!bins[@]}"; do printf "%14s" "$([ "$k" -eq 0 ] && echo new || echo base)"; done
[ ${#bins[@]} -eq 2 ] && printf "%14s" "new / base"
echo
for row in "title cpu 4 CPU s per 10 s, title" "title rss 6 resident MiB, title" \
  "title threads 8 threads, title" "page cpu 4 CPU s per 10 s, page" \
  "page rss 6 resident MiB, page" "page threads 8 threads, page" \
  "movie cpu 4 CPU s per 10 s, opening movie" "movie rss 6 resident MiB, movie" \
  "movie threads 8 threads, movie" "first ms 4 exec to picture, ms"; do
  read -r what _ field label <<<"$row"
  printf "%-28s" "$label"
  vals=()
  for k in "${!bins[@]}"; do
    v=$(value "$k" "$what" "$field")
    vals+=("$v")
    printf "%14s" "$v"
  done
  if [ ${#bins[@]} -eq 2 ]; then
    awk -v a="${vals[0]}" -v b="${vals[1]}" 'BEGIN { if (b > 0) printf "%14.2f", a / b; else printf "%14s", "-" }'
  fi
  echo
done
