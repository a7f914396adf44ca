#!/usr/bin/env bash
# Builds the demo game directory from demo/: text files are converted from
# UTF-8 with LF to code page 932 with CR LF, and each of the four archive
# folders is packed with pkd.
set -euo pipefail
build=$1
game=$2
root=$(cd "$(dirname "$0")/.." && pwd)
pkd="$build/pkd"
[ -x "$pkd" ] || { echo "make-demo: $pkd is not built" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$game"

for archive in system bg chr thumb; do
  src="$root/demo/$archive"
  dst="$stage/$archive"
  mkdir -p "$dst"
  if [ -d "$src" ]; then
    (cd "$src" && find . -type f ! -name '.*' -print0) | while IFS= read -r -d '' f; do
      mkdir -p "$dst/$(dirname "$f")"
      case "$f" in
        *.txt|*.TXT|*.scp|*.conf)
          sed 's/\r$//; s/$/\r/' "$src/$f" | iconv -f UTF-8 -t CP932 > "$dst/$f" ;;
        *)
          cp "$src/$f" "$dst/$f" ;;
      esac
    done
  fi
  "$pkd" pack "$game/$archive.pkd" "$dst" >/dev/null
done

# Loose files of the game directory, copied as they are.
if [ -d "$root/demo/loose" ]; then
  cp -r "$root/demo/loose/." "$game/"
fi
echo "demo game built in $game"
