#!/bin/sh
# Rebuilds the test tones (our own synthetic sines) with the lame encoder:
# 440 Hz left / 660 Hz right in stereo, 440 Hz in mono, 2 s each, no info frame (-t)
# so a file repeated end to end is a clean stream of frames.
set -e
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp" <<'PY'
import math, struct, sys, wave
def write(name, rate, freqs, secs=2.0):
    n = int(rate * secs)
    with wave.open(f"{sys.argv[1]}/{name}", "wb") as w:
        w.setnchannels(len(freqs)); w.setsampwidth(2); w.setframerate(rate)
        out = bytearray()
        for i in range(n):
            env = min(1.0, i / (rate * 0.01), (n - 1 - i) / (rate * 0.01))  # 10 ms fades
            for f in freqs:
                out += struct.pack("<h", int(0.5 * env * math.sin(2 * math.pi * f * i / rate) * 32767))
        w.writeframes(bytes(out))
write("s44.wav", 44100, [440, 660])
write("m22.wav", 22050, [440])
write("s48.wav", 48000, [440, 660])
PY
lame --quiet -t --nohist -b 64 -m s --resample 44.1 "$tmp/s44.wav" tone_44k_stereo.mp3
lame --quiet -t --nohist -b 32 -m m --resample 22.05 "$tmp/m22.wav" tone_22k_mono.mp3
lame --quiet -t --nohist -b 64 -m s --resample 48 "$tmp/s48.wav" tone_48k_stereo.mp3
