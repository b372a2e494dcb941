#!/usr/bin/env bash
# Runs the game in a window on a virtual display (Xvfb) and saves PNGs of chosen frames
# through the game's own screenshot facility (KORVANTA_SCREENSHOT_DIR / _FRAMES).
#
#   tools/screenshot.sh [-b BUILD_DIR] [-o OUT_DIR] [-f FRAMES] [-i INPUT] [-s WxH] [-d DATA_DIR] [-r] [-- ARGS]
#
#   -b  build folder holding korvanta (default: build)
#   -o  where the pictures go (default: shots); <OUT>/frame-000030.png and so on
#   -f  comma-separated frame numbers (default: 30,300,600); the run stops after the last
#   -i  an input script to replay (engine/input/input_script.h)
#   -s  the virtual screen and window size (default: 1280x720)
#   -d  data folder (default: a fresh one, so every run is a first run)
#   -r  real frame times instead of the fixed 1/60 s step (pictures then vary run to run)
#   ARGS after -- go to korvanta as they are (e.g. --seed 3 --set Budget=i:5000)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
out="shots"
frames="30,300,600"
input=""
size="1280x720"
data=""
fixed=1
while getopts "b:o:f:i:s:d:rh" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    o) out="$OPTARG" ;;
    f) frames="$OPTARG" ;;
    i) input="$OPTARG" ;;
    s) size="$OPTARG" ;;
    d) data="$OPTARG" ;;
    r) fixed=0 ;;
    *) sed -n '2,15p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ "${1:-}" = "--" ] && shift

bin="$build/korvanta"
[ -x "$bin" ] || { echo "screenshot.sh: no $bin (build first: tools/build $build)" >&2; exit 2; }
command -v xvfb-run > /dev/null || { echo "screenshot.sh: xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 2; }
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "screenshot.sh: -s wants WxH, not '$size'" >&2; exit 2; }
[[ "$frames" =~ ^[0-9]+(,[0-9]+)*$ ]] || { echo "screenshot.sh: -f wants frame numbers like 30,300" >&2; exit 2; }

last=$(tr ',' '\n' <<< "$frames" | sort -n | tail -1)
mkdir -p "$out"
out="$(cd "$out" && pwd)"
cleanup=""
if [ -z "$data" ]; then
  data="$(mktemp -d)"
  cleanup="$data"
fi
trap '[ -n "$cleanup" ] && rm -rf "$cleanup"' EXIT

args=(--frames $((last + 1)) --data-dir "$data")
[ -n "$input" ] && args+=(--input "$input")
w="${size%x*}"
h="${size#*x}"

rc=0
KORVANTA_SCREENSHOT_DIR="$out" KORVANTA_SCREENSHOT_FRAMES="$frames" KORVANTA_FIXED_STEP="$fixed" \
  KORVANTA_OPEN_LINKS=0 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  xvfb-run -a -s "-screen 0 ${w}x${h}x24" "$bin" "${args[@]}" "$@" || rc=$?
for f in $(tr ',' ' ' <<< "$frames"); do
  png="$(printf '%s/frame-%06d.png' "$out" "$f")"
  if [ -f "$png" ]; then echo "$png"; else echo "screenshot.sh: frame $f was not reached" >&2; [ "$rc" -eq 0 ] && rc=1; fi
done
exit "$rc"
