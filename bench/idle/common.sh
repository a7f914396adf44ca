# The set-up bench/idle.sh and bench/startup.sh share, sourced once they
# have read their options: $bench names the script in messages, $game is the
# game folder. Leaves $here, $work (removed at exit), $work/first_picture
# (the small X client), $work/still (the game without its opening movie), a
# screen of our own in $DISPLAY and the window's place on it in $area.

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

g++ -O2 -std=c++20 -o "$work/first_picture" "$here/idle/first_picture.cpp" -lX11

# The title without the opening movie in front of it.
cp -r "$game" "$work/still"
rm -f "$work"/still/DATA/*/opening "$work"/still/DATA/*/opening.mpg

# A screen of our own; the black root lets the first picture show.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "$bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
export SDL_AUDIODRIVER=dummy
# The window is centred on the 1024 x 768 screen.
area=(112 84 800 600)
