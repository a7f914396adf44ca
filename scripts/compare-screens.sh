#!/usr/bin/env bash
# Plays the demo with two builds of the game under the same input and
# compares their pictures byte for byte: for changes that must not alter
# what is drawn (restructuring, speed work). Usage:
#   scripts/compare-screens.sh OLD_ZONAR NEW_ZONAR GAME_DIR
# Each build runs on its own copy of GAME_DIR. Exits 1 on the first
# picture that differs.
set -uo pipefail
old=${1:?usage: compare-screens.sh OLD_ZONAR NEW_ZONAR GAME_DIR}
new=${2:?usage: compare-screens.sh OLD_ZONAR NEW_ZONAR GAME_DIR}
game=${3:?usage: compare-screens.sh OLD_ZONAR NEW_ZONAR GAME_DIR}
work=$(mktemp -d /tmp/zonar-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT
# A lock folder of our own: a game already running (or the other build)
# would otherwise make a run end at once as a second copy.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Two runs: from the title into the options and back, then into the story
# (clicks through its pages, the menu, skip and auto); and the story alone
# with the keys that page, hide the window and skip.
cat > "$work/title.txt" <<'INPUT'
120 mouse 60 236
200 mouse 60 416
260 button 0 down
261 button 0 up
420 button 1 down
421 button 1 up
520 mouse 60 236
560 button 0 down
561 button 0 up
INPUT
for ((f = 700; f < 2400; f += 45)); do
  printf '%d mouse 400 500\n%d button 0 down\n%d button 0 up\n' "$f" "$f" $((f + 1)) >> "$work/title.txt"
done
cat > "$work/story.txt" <<'INPUT'
INPUT
for ((f = 30; f < 1800; f += 37)); do
  case $(( (f / 37) % 6 )) in
    0|1|2) printf '%d key RETURN down\n%d key RETURN up\n' "$f" $((f + 1)) ;;
    3) printf '%d key TAB down\n%d key TAB up\n' "$f" $((f + 1)) ;;
    4) printf '%d key LCONTROL down\n%d key LCONTROL up\n' "$f" $((f + 20)) ;;
    5) printf '%d key 4 down\n%d key 4 up\n' "$f" $((f + 1)) ;;
  esac >> "$work/story.txt"
done

shots() {  # every 25th frame up to $1
  local args=()
  for ((f = 25; f < $1; f += 25)); do args+=(--screenshot "$f:$2/$f.png"); done
  printf '%s\n' "${args[@]}"
}

run() {  # build name input frames [extra...]
  local bin=$1 name=$2 input=$3 frames=$4
  shift 4
  rm -rf "$work/game-$name" && cp -r "$game" "$work/game-$name"
  mkdir -p "$work/$name"
  mapfile -t s < <(shots "$frames" "$work/$name")
  "$bin" --game-dir "$work/game-$name" --headless --fixed-frame-ms 16 --frames "$frames" \
    --input "$input" "${s[@]}" "$@" > "$work/$name.log" 2>&1
  if ! ls "$work/$name"/*.png > /dev/null 2>&1; then
    echo "compare-screens: $name made no pictures:" >&2
    tail -5 "$work/$name.log" >&2
    exit 1
  fi
}

status=0
for pass in title story; do
  extra=()
  [ "$pass" = story ] && extra=(--start-script startup.scp)
  frames=2400
  [ "$pass" = story ] && frames=1800
  run "$old" "old-$pass" "$work/$pass.txt" "$frames" "${extra[@]}"
  run "$new" "new-$pass" "$work/$pass.txt" "$frames" "${extra[@]}"
  count=0
  for png in "$work/old-$pass"/*.png; do
    name=$(basename "$png")
    if ! cmp -s "$png" "$work/new-$pass/$name"; then
      echo "compare-screens: $pass run, frame ${name%.png} differs" >&2
      status=1
      break
    fi
    count=$((count + 1))
  done
  echo "compare-screens: $pass run, $count pictures identical"
done
exit $status
