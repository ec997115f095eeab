#!/usr/bin/env bash
# Sets everything up and runs every test: the normal build, then the same suite under ASan + UBSan.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
jobs="${DR_JOBS:-$(nproc)}"

echo "== build and test (warnings are errors)"
bash scripts/build.sh build -DDR_WERROR=ON
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
# -O1 with line tables only: sanitizer reports keep file and line, and the build takes far less time.
bash scripts/build.sh build-asan -DDR_WERROR=ON -DDR_SANITIZE=ON -DDR_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
