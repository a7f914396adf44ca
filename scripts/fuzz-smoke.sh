#!/usr/bin/env bash
# Runs every fuzz target for a bounded time from its seed corpus (if any),
# as many at once as there are cores. Fails on any crash, leak, hang or
# sanitizer report.
set -uo pipefail
build=$1
seconds=${2:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

run_one() {
  local f=$1 seconds=$2 root=$3
  local name corpus status
  name=$(basename "$f")
  corpus=$(mktemp -d)
  if [ -d "$root/fuzz/corpus/$name" ]; then cp -r "$root/fuzz/corpus/$name/." "$corpus/"; fi
  "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$corpus" >"$f.log" 2>&1
  status=$?
  rm -rf "$corpus"
  if [ $status -ne 0 ]; then
    echo "== $name FAILED; tail of its log:"
    tail -n 40 "$f.log"
    return 1
  fi
  echo "== $name: $(grep -m1 'stat::number_of_executed_units' "$f.log" | awk '{print $2}') runs clean"
}
export -f run_one

shopt -s nullglob
targets=()
for f in "$build"/fuzz_*; do
  [ -x "$f" ] && [ -f "$f" ] && targets+=("$f")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build" >&2; exit 1; }
printf '%s\n' "${targets[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$root"
