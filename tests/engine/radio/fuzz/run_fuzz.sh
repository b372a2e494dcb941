#!/bin/sh
# Builds the ICY metadata fuzzer with clang (libFuzzer + AddressSanitizer + UBSan) and
# runs it. Usage: tests/engine/radio/fuzz/run_fuzz.sh [seconds, default 60] [build dir]
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
seconds=${1:-60}
out=${2:-"${TMPDIR:-/tmp}/korvanta-fuzz"}
mkdir -p "$out/icy_corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$here/icy_metadata_fuzz.cc" "$root/engine/radio/icy_metadata.cpp" -o "$out/icy_metadata_fuzz"
# A few real-looking bodies to start from.
printf '\003StreamTitle='"'"'Artist - Song'"'"';\0\0\0\0\0\0\0\0\0\0\0\0\0\0' > "$out/icy_corpus/title"
printf '\010\000abcdefgh\000ijklmnop\002StreamTitle='"'"'x'"'"';\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' > "$out/icy_corpus/spaced"
"$out/icy_metadata_fuzz" -max_total_time="$seconds" -max_len=16384 "$out/icy_corpus"
