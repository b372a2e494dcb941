#!/bin/sh
# Builds the libFuzzer targets with clang through CMake (-DKORVANTA_FUZZ=ON: the game's
# libraries instrumented, each target linked against them exactly as the game is) and runs
# each for a while, starting from the seeds in fuzz/corpus/<target>/.
#
#   fuzz/run.sh [seconds] [target...]     (default: 60 seconds, every target)
#
# Targets: the KORVANTA_FUZZ_TARGETS of fuzz/CMakeLists.txt. The build and the growing
# corpora go to $FUZZ_OUT (default /tmp/korvanta-fuzz), never into the source tree, so
# the seed folders stay as committed. A crash leaves its input in $FUZZ_OUT/<target>/
# and makes the script exit non-zero.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${FUZZ_OUT:-/tmp/korvanta-fuzz}
seconds=${1:-60}
[ $# -gt 0 ] && shift
all=$(sed -n '/^set(KORVANTA_FUZZ_TARGETS/,/)/p' "$here/CMakeLists.txt" | tr -d '()' | sed 's/set KORVANTA_FUZZ_TARGETS//')
targets=${*:-$all}

cmake -S "$root" -B "$out/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="${CC_FUZZ:-clang}" -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" \
  -DKORVANTA_FUZZ=ON -DKORVANTA_BUILD_TESTS=OFF -DKORVANTA_BUILD_BENCH=OFF -DKORVANTA_BUILD_SDL=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$out/build" -j"${FUZZ_JOBS:-4}" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)

status=0
for t in $targets; do
  mkdir -p "$out/$t/corpus"
  echo "== $t: running $seconds s"
  if ! (cd "$out/$t" && "$out/build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 corpus "$here/corpus/$t" 2>&1 | tee "$out/$t/log.txt" |
        grep -E "^(#[0-9]+ *DONE|stat::|==[0-9]+==ERROR|SUMMARY|Done)" ); then
    :
  fi
  if grep -qE "==[0-9]+==ERROR|^SUMMARY|deadly signal|Test unit written" "$out/$t/log.txt"; then
    echo "== $t: FAILED (see $out/$t/log.txt)"
    status=1
  else
    echo "== $t: clean"
  fi
done
exit $status
