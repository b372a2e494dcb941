#!/usr/bin/env bash
# Plays a scripted drive in the real window (Xvfb) with SDL's "disk" audio driver writing
# what the sound device is handed to a file, and checks it with tools/sound-check.py: no
# sample at full scale, no dropouts, the engine's note at the revs of every gear change, a
# loud crash that does not clip, and the crash screen not silent.
#
#   tools/sound-capture.sh [-b BUILD_DIR] [-o OUT_DIR] [-t SECONDS] [-- ARGS]
#
#   -b  build folder holding korvanta (default: build)
#   -o  where capture.raw (32-bit float stereo), trace.txt and record.txt go (default: sound)
#   -t  seconds of the crash screen to keep before the game is closed (default: 4)
#   ARGS after -- go to korvanta as they are (e.g. --set CurrentCar=i:4 --set Car4=i:1)
#
# The drive: a fresh first run of the play scene, the throttle held from the start until
# the car runs into something. Frame times are the real ones, so the game's clock and the
# sound device's keep together; the recording (--record) holds every frame's time, which
# places the traced gear changes and the crash in the sound.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
out="sound"
hold=4
while getopts "b:o:t:h" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    o) out="$OPTARG" ;;
    t) hold="$OPTARG" ;;
    *) sed -n '2,18p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ "${1:-}" = "--" ] && shift

bin="$build/korvanta"
[ -x "$bin" ] || { echo "sound-capture.sh: no $bin (build first: tools/build $build)" >&2; exit 2; }
command -v xvfb-run > /dev/null || { echo "sound-capture.sh: xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 2; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
rm -f "$out/capture.raw" "$out/trace.txt" "$out/record.txt"
printf '0 key down up\n' > "$work/drive.txt"

# The game writes its own process id first, so it alone is stopped when the crash screen
# has been heard long enough. SDL 2.26's disk driver writes the device's format as it was
# opened (32-bit float, two channels; the rate is in the trace's "audio:" line) and paces
# itself by the buffer's length, like a sound card.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/capture.raw" KORVANTA_OPEN_LINKS=0 \
  xvfb-run -a -s "-screen 0 1280x720x24" sh -c 'echo $$ > "$0/pid"; exec "$@"' "$work" \
  "$bin" --data-dir "$work/data" --scene PlayScene --input "$work/drive.txt" --record "$out/record.txt" \
  --trace "$@" 2> "$out/trace.txt" &
runner=$!
for _ in $(seq 1 100); do
  [ -s "$work/pid" ] && break
  sleep 0.1
done
pid="$(cat "$work/pid" 2> /dev/null || true)"
[ -n "$pid" ] || { echo "sound-capture.sh: the game did not start" >&2; exit 1; }
# Three minutes at most for the crash to come.
for _ in $(seq 1 1800); do
  grep -q " crash shown" "$out/trace.txt" 2> /dev/null && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
grep -q " crash shown" "$out/trace.txt" || { echo "sound-capture.sh: no crash within three minutes" >&2; exit 1; }
sleep "$hold"
kill -TERM "$pid" 2> /dev/null || true
wait "$runner" || true
pid=""

rate="$(sed -n 's/.* audio: disk at \([0-9]*\) Hz.*/\1/p' "$out/trace.txt" | head -1)"
[ -n "$rate" ] || { echo "sound-capture.sh: the game did not open the disk audio driver (see $out/trace.txt)" >&2; exit 1; }
echo "capture: $out/capture.raw ($(stat -c %s "$out/capture.raw") bytes, $rate Hz)"
python3 "$root/tools/sound-check.py" "$out/capture.raw" "$out/trace.txt" "$out/record.txt" --rate="$rate"
