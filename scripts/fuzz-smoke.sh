#!/usr/bin/env bash
# Runs every fuzz target for a few seconds from its seed corpus (if any).
set -euo pipefail
build=$1
seconds=${2:-20}
status=0
shopt -s nullglob
for f in "$build"/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus=$(mktemp -d)
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$corpus/"; fi
  echo "== $name (${seconds}s)"
  if ! "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
       "$corpus" >"$build/$name.log" 2>&1; then
    echo "$name FAILED; tail of its log:"; tail -n 40 "$build/$name.log"; status=1
  fi
  rm -rf "$corpus"
done
exit $status
