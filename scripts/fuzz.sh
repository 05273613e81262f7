#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (when present) and runs each for its time budget.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, fuzzers skipped"
  exit 0
fi
flags=()
[ -n "${CI:-}" ] && flags+=(-DNORVANE_WERROR=ON)
cmake -S "$here" -B "$here/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVANE_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${flags[@]}" >/dev/null
cmake --build "$here/build-fuzz" --target fuzzers -j"$(nproc)"
cd "$here/build-fuzz"
if [ -z "$(ctest -N -L fuzz | grep -E '^ +Test +#')" ]; then
  echo "fuzz: no fuzz targets yet"
  exit 0
fi
ctest -L fuzz --output-on-failure -j"$(nproc)"
