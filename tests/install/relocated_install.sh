#!/bin/sh
# An installed game runs from anywhere: install the build into a temporary prefix, move
# the prefix somewhere else, and drive the installed binary headless from a third folder
# with no development variables set. It must find its data (the world, the radio
# stations and the ad services' files, with none of their "not found" complaints), and
# the store must show the drive got somewhere. Then, with the installed world data taken
# away, the same run must complain: proof that the installed copy is what it read.
#
#   relocated_install.sh BUILD_DIR [CMAKE]
set -eu
build=$1
cmake=${2:-cmake}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "relocated_install: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$work/first" >"$work/install.log" || { cat "$work/install.log"; fail "install failed"; }
mv "$work/first" "$work/moved"
prefix=$work/moved

for f in bin/korvanta share/korvanta/world/route.json share/korvanta/radio/stations.json \
         share/korvanta/sdk/mobileads.json share/korvanta/sprites/wheel.png \
         share/applications/korvanta.desktop share/icons/hicolor/48x48/apps/korvanta.png \
         share/icons/hicolor/256x256/apps/korvanta.png; do
  [ -e "$prefix/$f" ] || fail "missing $f in the install"
done
grep -q '^Exec=korvanta$' "$prefix/share/applications/korvanta.desktop" || fail "desktop entry does not start korvanta"
grep -q '^Icon=korvanta$' "$prefix/share/applications/korvanta.desktop" || fail "desktop entry names another icon"

# Throttle held for the whole run; a tap a second where the crash screen's continue sits.
script=$work/gas.txt
echo "0 key down up" >"$script"
k=1
while [ $k -lt 60 ]; do
  echo "$((k * 60)) touch down 1 795 375" >>"$script"
  echo "$((k * 60 + 2)) touch up 1 795 375" >>"$script"
  k=$((k + 1))
done
# No web services: an empty address is not a URL, so nothing waits on the network.
echo '{"ads.PublicIpUrl": "", "ads.GeoLocationUrl": ""}' >"$work/offline.json"

mkdir -p "$work/elsewhere"
drive() {
  (cd "$work/elsewhere" && env -u KORVANTA_ASSETS HOME="$work/home" XDG_DATA_HOME="$work/xdg" \
     "$prefix/bin/korvanta" --headless --scene PlayScene --frames 3600 --seed 3 --data-dir "$work/data$1" \
     --settings "$work/offline.json" --set Dias=i:30 --input "$script" --trace --print-store \
     >"$work/out$1.txt" 2>"$work/err$1.txt") || { cat "$work/err$1.txt" >&2; fail "the installed game failed (run $1)"; }
}

drive 1
for complaint in "Assets: " "World data: " "Radio stations: " "sdk: no configuration"; do
  if grep -q "$complaint" "$work/err1.txt"; then
    grep "$complaint" "$work/err1.txt" >&2
    fail "the installed game did not find its data"
  fi
done
driven=$(tail -n 1 "$work/out1.txt" | sed -n 's/.*"Driven":\([0-9.]*\).*/\1/p')
[ -n "$driven" ] || fail "no Driven in the store: $(tail -n 1 "$work/out1.txt")"
# A fresh drive starts at 0.5 km; each road piece passed adds 0.5.
awk -v d="$driven" 'BEGIN { exit !(d >= 1.0) }' || fail "the drive did not get anywhere (Driven $driven)"
grep -q " road " "$work/err1.txt" || fail "no road piece in the trace"
echo "relocated_install: installed, moved to $prefix, drove to Driven=$driven km from $work/elsewhere"

rm -r "$prefix/share/korvanta/world"
drive 2
grep -q "World data: " "$work/err2.txt" || fail "without its world files the installed game still found some (not the install's)"
