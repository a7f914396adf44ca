#!/usr/bin/env bash
# A long headless run of the demo game under random input, watching the
# resident memory. Not part of the test suite: run it by hand after changes
# that could leak, e.g.
#   scripts/soak.sh build/zonar build/game 3600
# It plays a copy of the demo (the player's folder is never written) for the
# given seconds of wall time, samples VmRSS every 10 s and fails when the
# memory after the first minute grows by more than 2 MiB, or when the game
# ends or crashes before the time is up.
set -uo pipefail
zonar=${1:?usage: soak.sh ZONAR GAME_DIR SECONDS}
demo=${2:?usage: soak.sh ZONAR GAME_DIR SECONDS}
seconds=${3:-3600}
work=$(mktemp -d /tmp/zonar-soak-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$demo" "$work/game"

# Random input for many more frames than the run can reach: clicks and keys
# that page through the story and its menus. Escape, Backspace and the menu
# corner are left out so that the quit question is never reached by chance.
awk -v seed=1 'BEGIN {
  srand(seed);
  split("RETURN SPACE LCONTROL 3 4 TAB", keys, " ");
  for (f = 1; f < 5000000; f += 1 + int(rand() * 20)) {
    r = rand();
    if (r < 0.5) {
      printf "%d mouse %d %d\n", f, 100 + int(rand() * 600), 420 + int(rand() * 120);
      printf "%d button 0 down\n%d button 0 up\n", f, f + 1;
    } else {
      k = keys[1 + int(rand() * 6)];
      printf "%d key %s down\n%d key %s up\n", f, k, f + 2 + int(rand() * 30), k;
    }
    f += 32;
  }
}' > "$work/input.txt"

"$zonar" --game-dir "$work/game" --headless --fixed-frame-ms 16 --start-script startup.scp \
  --input "$work/input.txt" > "$work/out.txt" 2>&1 &
pid=$!
baseline=0
peak=0
for ((t = 10; t <= seconds; t += 10)); do
  sleep 10
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "soak: the game ended after about $t s (see its output below)" >&2
    tail -20 "$work/out.txt" >&2
    exit 1
  fi
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  [ "$t" -eq 60 ] && baseline=$rss
  [ "$t" -gt 60 ] && [ "$rss" -gt "$peak" ] && peak=$rss
  echo "soak: ${t}s VmRSS ${rss} KiB"
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
if [ "$baseline" -eq 0 ]; then
  echo "soak: run at least 70 seconds to compare with the first minute" >&2
  exit 1
fi
growth=$((peak - baseline))
echo "soak: after the first minute ${baseline} KiB, at most ${peak} KiB later (+${growth} KiB)"
[ "$growth" -le 2048 ]
