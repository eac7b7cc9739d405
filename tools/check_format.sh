#!/bin/bash
# Checks that the sources under src/ follow .clang-format: clang-format --dry-run -Werror over
# every .h and .cpp, which names each line it would change.
# Usage: check_format.sh [source directory, default src]. Exits 1 when a file is not formatted.
set -u
src=${1:-src}
if ! command -v clang-format >/dev/null; then
  echo "check_format: clang-format is not installed (tools/install-deps.sh installs it)" >&2
  exit 2
fi
if [ ! -d "$src" ]; then
  echo "check_format: no source directory $src" >&2
  exit 2
fi
faults=0
while IFS= read -r file; do
  clang-format --style=file --dry-run -Werror "$file" || faults=$((faults + 1))
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
if [ "$faults" -ne 0 ]; then
  echo "check_format: $faults file(s) differ from .clang-format (clang-format -i fixes them)"
  exit 1
fi
echo "check_format: every source of $src follows .clang-format"
