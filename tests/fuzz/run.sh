#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build-fuzz) and runs each for SECONDS.
#   tests/fuzz/run.sh SECONDS [TARGET...]
#     targets: intelhex asm6809 inifile settings highlighter remoteprotocol remotesplit
#              signalfile serialreceive terminal
# Each target starts from its corpus in tests/fuzz/corpus/TARGET; new inputs collect in
# build-fuzz/corpus/TARGET and crashes in build-fuzz/crashes/TARGET. Copy an input worth
# keeping into the tree's corpus: CI replays those.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:?usage: tests/fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
((${#targets[@]})) || targets=(intelhex asm6809 inifile settings highlighter remoteprotocol
  remotesplit signalfile serialreceive terminal)

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZN_FUZZ=ON -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz -j"${FUZZ_JOBS:-4}" --target "${targets[@]/#/fuzz_}"

status=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/crashes/$t"
  log="build-fuzz/fuzz-$t.log"
  if ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "build-fuzz/tests/fuzz/fuzz_$t" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/crashes/$t/" "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" >"$log" 2>&1; then
    result=ok
  else
    result="FAILED (see $log)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "$t: ${runs:-?} inputs in ${seconds}s, $result"
done
exit $status
