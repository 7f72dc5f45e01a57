#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/, seeds each from content/, and runs them all in parallel for GW_FUZZ_SECONDS (20).
# Fails, naming the target and the input left in build-fuzz/artifacts/, on any crash, hang,
# leak or sanitizer report. See fuzz/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${GW_FUZZ_SECONDS:-20}
build=build-fuzz
# -O1 with line tables: quick to build, fast enough to fuzz, and stack traces name the lines.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -gline-tables-only" -DGW_FUZZ=ON -DGW_BUILD_TESTS=OFF -DGW_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${GW_JOBS:-$(nproc)}" --target gw_fuzzers
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
rm -rf "$build/seeds" "$build/logs" "$build/artifacts"
mkdir -p "$build/logs" "$build/artifacts"
"$build/fuzz/fuzz_make_seeds" "$build/seeds"
mapfile -t targets < "$build/fuzz_targets.txt"
pids=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  [ -d "$build/seeds/$t" ] && cp -r "$build/seeds/$t/." "$corpus/"
  [ -d "fuzz/seeds/$t" ] && cp -r "fuzz/seeds/$t/." "$corpus/"
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$build/artifacts/$t-" "$corpus" >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then
    failed=1
    echo "fuzz: ${targets[$i]} failed; its log ends:" >&2
    tail -n 40 "$build/logs/${targets[$i]}.log" >&2
  else
    echo "fuzz: ${targets[$i]}: $(grep -o 'Done [0-9]* runs' "$build/logs/${targets[$i]}.log" | tail -1)"
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: inputs that failed:" >&2
  ls "$build/artifacts" >&2
  exit 1
fi
