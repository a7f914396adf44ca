#!/usr/bin/env bash
# Formats every C++ file under src/ tests/ bench/ fuzz/ tools/ in place with
# clang-format (.clang-format at the top of the tree); scripts/check-format.sh
# checks the same files. CLANG_FORMAT names another clang-format binary.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}

if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "format: $clang_format not found; scripts/install-deps.sh installs it" >&2
  exit 2
fi

find src tests bench fuzz tools -type f \
  \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' -o -name '*.inl' \) -print0 |
  xargs -0 -P "$(nproc)" -n 16 "$clang_format" -i
