#!/usr/bin/env bash
# Checks that every C++ file under src/ tests/ bench/ fuzz/ tools/ is as
# clang-format leaves it (.clang-format at the top of the tree). Lists the
# files that are not and exits with 1; scripts/format.sh formats them.
# CLANG_FORMAT names another clang-format binary.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}

if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "check-format: $clang_format not found; scripts/install-deps.sh installs it" >&2
  exit 2
fi

mapfile -t files < <(find src tests bench fuzz tools -type f \
  \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' -o -name '*.inl' \) | LC_ALL=C sort)

check_one() {
  "$1" --dry-run --Werror "$2" >/dev/null 2>&1 || echo "$2"
}
export -f check_one

# shellcheck disable=SC2016  # $1 and $f belong to the inner shell
unformatted=$(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -n 8 bash -c 'for f in "${@:2}"; do check_one "$1" "$f"; done' _ \
    "$clang_format" | LC_ALL=C sort)

if [ -n "$unformatted" ]; then
  count=$(printf '%s\n' "$unformatted" | wc -l)
  printf '%s\n' "$unformatted"
  echo "check-format: $count of ${#files[@]} files are not formatted; run scripts/format.sh" \
    "($("$clang_format" --version | sed 's/.*version //'))" >&2
  exit 1
fi
echo "check-format: OK, ${#files[@]} files formatted"
