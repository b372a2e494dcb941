#!/bin/sh
# Builds the libFuzzer targets of the ad layer's outside-input readers with clang and
# runs each for a while, starting from the seeds in fuzz/corpus/<target>/.
#
#   fuzz/run.sh [seconds] [target...]     (default: 60 seconds, every target)
#
# Targets: ad_ids_file, promo_descriptor, geo_answer, public_ip, icy_fuzz, colour_codec,
# input_script, image_decode. Builds and the growing
# corpora go to $FUZZ_OUT (default /tmp/korvanta-fuzz), never into the source tree, so
# the seed folders stay as committed. A crash leaves its input in $FUZZ_OUT/<target>/
# and makes the script exit non-zero.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${FUZZ_OUT:-/tmp/korvanta-fuzz}
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-ad_ids_file promo_descriptor geo_answer public_ip icy_fuzz colour_codec input_script image_decode}
cxx=${CXX_FUZZ:-clang++}

flags="-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -fsanitize-ignorelist=$here/ubsan-ignore.txt
  -I$root -isystem /usr/include/stb -DGLM_FORCE_XYZW_ONLY -DGLM_ENABLE_EXPERIMENTAL"

sources() {
  case "$1" in
    ad_ids_file) echo "$root/game/ads/AdsProviderReaders.cpp" ;;
    geo_answer | public_ip) echo "$root/game/ads/GetRegionReaders.cpp" ;;
    promo_descriptor)
      echo "$root/game/promo/CrossPromoControllerReaders.cpp $root/game/promo/Utils.cpp $root/game/promo/ImageDecode.cpp" ;;
    icy_fuzz) echo "$root/engine/radio/icy_metadata.cpp" ;;
    colour_codec) echo "$root/engine/store/colour_codec.cpp $root/engine/store/base64.cpp" ;;
    input_script) echo "$root/engine/input/input_script.cpp $root/engine/input/input.cpp" ;;
    image_decode) echo "$root/game/promo/ImageDecode.cpp" ;;
    *) echo "unknown target: $1" >&2; exit 2 ;;
  esac
}

status=0
for t in $targets; do
  mkdir -p "$out/$t/corpus"
  echo "== $t: building"
  # shellcheck disable=SC2046,SC2086
  $cxx $flags "$here/$t.cpp" $(sources "$t") -o "$out/$t/fuzz_$t"
  echo "== $t: running $seconds s"
  if ! (cd "$out/$t" && ./fuzz_$t -max_total_time="$seconds" -max_len=65536 -timeout=10 \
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
