#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test and the soak of seeded battles, then builds the fuzz targets with clang and runs
# each for a short time (fuzz/).
# Window and audio tests use SDL's dummy drivers, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
launcher=()
# A compiler cache, where one is installed, lets rebuilds after small changes reuse earlier work.
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-test -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_SANITIZE=ON -DGW_BUILD_BENCH=OFF >/dev/null
cmake --build build-test -j"${GW_JOBS:-$(nproc)}"
(cd build-test && ctest --output-on-failure -j"${GW_JOBS:-$(nproc)}")
# The soak: 1,000 seeded battles of the sanitizer build side by side; none may stall or crash.
GW_JOBS="${GW_JOBS:-$(nproc)}" bash tools/soak.sh build-test/tools/battle_runner 1000
# The readers of outside input under libFuzzer (clang), each for a short fixed time.
bash tools/fuzz.sh
