#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ file differs from the pinned clang-format 14 style.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format-14 >/dev/null || {
  echo "clang-format-14 is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
}
count=$(git ls-files '*.cpp' '*.h' | wc -l)
bad=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -r -n 8 -P "$(nproc)" sh -c '
  for f; do clang-format-14 --dry-run -Werror "$f" >/dev/null 2>&1 || echo "  $f"; done' sh)
if [ -n "$bad" ]; then
  echo "Not formatted (clang-format-14 -i FILE, or git clang-format-14 for your change):" >&2
  echo "$bad" | sort >&2
  exit 1
fi
echo "format: $count files match .clang-format"
