#!/usr/bin/env bash
# Takes the README's pictures (docs/pictures/*.png): fixed moments of scripted drives in a
# window on a virtual display (tools/screenshot.sh: fixed 1/60 s steps, seed 1, a fresh
# data folder for each), shrunk to 640x360 with a 256-colour palette so they stay small.
# The same build gives the same pictures.
#
#   tools/pictures.sh [-b BUILD_DIR] [-o OUT_DIR] [NAME...]     (default: every picture)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
out="$root/docs/pictures"
while getopts "b:o:h" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    o) out="$OPTARG" ;;
    *) sed -n '2,8p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
command -v convert > /dev/null || { echo "pictures.sh: ImageMagick's convert is missing" >&2; exit 2; }
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Inputs: the gas held from the first second; V sets the camera free at 5 s; Return
# takes the first run's privacy notice in the garage (its OK has the focus).
printf '# no input\n' > "$tmp/none.txt"
printf '420 key down return\n422 key up return\n' > "$tmp/garage.txt"
printf '60 key down up\n' > "$tmp/gas.txt"
printf '60 key down up\n300 key down v\n302 key up v\n' > "$tmp/outside.txt"
for level in 0 1 2 3; do printf '{"quality.level": %d}\n' "$level" > "$tmp/q$level.json"; done

# shot NAME FRAME INPUT LEVEL [ARGS...]: the window at FRAME of a run, at quality LEVEL.
# "Qual" (the options' stored choice) follows the level as the options set it (LOW = level 1 = Qual 0).
shot() {
  local name="$1" frame="$2" input="$3" level="$4"
  shift 4
  local qual=$((level > 0 ? level - 1 : 0))
  "$root/tools/screenshot.sh" -b "$build" -o "$tmp/$name" -f "$frame" -i "$tmp/$input" -- \
    --seed 1 --settings "$tmp/q$level.json" --set "Qual=i:$qual" "$@" > /dev/null
  convert "$(printf '%s/%s/frame-%06d.png' "$tmp" "$name" "$frame")" -resize 640x360 -strip -colors 256 \
    "PNG8:$out/$name.png"
  echo "$out/$name.png"
}

want() { [ $# -eq 0 ] || [[ " $* " == *" $name "* ]]; }
all=("$@")
pictures=(
  "garage 480 garage.txt 3"
  "road-fastest 700 gas.txt 0 --scene PlayScene"
  "road-low 700 gas.txt 1 --scene PlayScene"
  "road-medium 700 gas.txt 2 --scene PlayScene"
  "road-high 700 gas.txt 3 --scene PlayScene"
  "city 1150 gas.txt 3 --scene PlayScene --set drived=f:9 --autopilot"
  "city-sign 1262 gas.txt 3 --scene PlayScene --set drived=f:9 --autopilot"
  "city-notice 1330 gas.txt 3 --scene PlayScene --set drived=f:9 --autopilot"
  "city-street 1750 gas.txt 3 --scene PlayScene --set drived=f:9 --autopilot"
  "sunset 900 gas.txt 3 --scene PlayScene --set drived=f:24 --autopilot"
  "city-dusk 1700 gas.txt 3 --scene PlayScene --set drived=f:24 --autopilot"
  "city-dusk-later 1700 gas.txt 3 --scene PlayScene --set drived=f:39 --autopilot"
  "outside 335 outside.txt 3 --scene PlayScene"
  "cabin-traffic 1238 none.txt 3 --scene PlayScene --autopilot"
)
for p in "${pictures[@]}"; do
  read -r -a a <<< "$p"
  name="${a[0]}"
  want "${all[@]}" || continue
  shot "${a[@]}"
done
