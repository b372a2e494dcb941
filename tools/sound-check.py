#!/usr/bin/env python3
"""Checks what the windowed game played, as SDL's "disk" audio driver wrote it.

    tools/sound-check.py CAPTURE.raw TRACE.txt RECORD.txt [--rate=44100] [--car=N]

CAPTURE is the raw device output (32-bit float, native byte order, two channels interleaved,
at --rate), TRACE the game's --trace lines, RECORD its --record input script (the real frame
times, which place each traced frame in the sound); the car is the one the trace names. What it checks, and prints:

- the peak never reaches full scale (no sample at or above 0.999);
- no dropouts: no run of exact zeros in both channels longer than 5 ms between the first
  sound and the end;
- the crash is loud without clipping: the impact's peak is at least 0.5 and below full scale;
- the engine's note follows the revs: just before every traced gear change (`gear <n> <rpm>`)
  the loudest frequency between 15 and 600 Hz is the firing frequency of those revs for one
  cylinder count (the same at every change, within 8%), and on the crash screen it is that
  of the car's idle revs (assets/world/cars.json);
- the crash screen is not silent (its last second has an RMS of at least 0.003).

Only the standard library is used. Exit code 0 when every check holds, 1 otherwise.
"""
import array
import json
import math
import os
import sys


def read_capture(path):
    samples = array.array("f")
    with open(path, "rb") as f:
        data = f.read()
    data = data[: len(data) - len(data) % 8]
    samples.frombytes(data)
    return samples


def frame_times(record_path, dt=1.0 / 60):
    """Game seconds at the start of every frame, from a recording's step lines."""
    steps = {}
    last = 0
    with open(record_path) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 3 and parts[1] == "step":
                steps[int(parts[0])] = float(parts[2])
            if parts and parts[0].isdigit():
                last = max(last, int(parts[0]))
    times = [0.0]
    step = dt
    for frame in range(last + 2):
        step = steps.get(frame, step)
        times.append(times[-1] + step)
    return times


def traced(trace_path, word):
    out = []
    with open(trace_path, errors="replace") as f:
        for line in f:
            parts = line.rstrip("\n").split(" ", 2)
            if len(parts) >= 2 and parts[0].isdigit() and parts[1] == word:
                out.append((int(parts[0]), parts[2] if len(parts) > 2 else ""))
    return out


def mono(samples, start, end):
    start = max(0, start)
    end = min(len(samples) // 2, end)
    return [samples[2 * i] for i in range(start, end)]


def level_at(x, rate, hz):
    # Goertzel: the strength of one frequency over the window.
    w = 2.0 * math.pi * hz / rate
    c = 2.0 * math.cos(w)
    s1 = s2 = 0.0
    for v in x:
        s0 = v + c * s1 - s2
        s2 = s1
        s1 = s0
    return s1 * s1 + s2 * s2 - c * s1 * s2


def dominant_hz(x, rate, lo=15.0, hi=600.0):
    # A fourfold average first: the band of interest is far below the new Nyquist.
    k = 4
    d = [sum(x[i : i + k]) / k for i in range(0, len(x) - k + 1, k)]
    r = rate / k
    best, best_level = lo, -1.0
    hz = lo
    while hz <= hi:
        level = level_at(d, r, hz)
        if level > best_level:
            best, best_level = hz, level
        hz += 1.0
    return best


def rms(x):
    return math.sqrt(sum(v * v for v in x) / len(x)) if x else 0.0


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    opts = dict(a[2:].split("=", 1) for a in argv[1:] if a.startswith("--") and "=" in a)
    if len(args) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    capture, trace, record = args
    rate = int(opts.get("rate", 44100))
    cars = traced(trace, "car")
    car = int(opts.get("car", cars[0][1].split()[0] if cars else 0))
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    idle_rpm = json.load(open(os.path.join(root, "assets/world/cars.json")))["cars"][car]["rpm"][0]

    s = read_capture(capture)
    frames = len(s) // 2
    times = frame_times(record)
    failures = []

    def check(ok, line):
        print(("ok    " if ok else "FAIL  ") + line)
        if not ok:
            failures.append(line)

    print(f"capture: {frames / rate:.2f} s at {rate} Hz, car {car}")
    peak = max((abs(v) for v in s), default=0.0)
    check(peak < 0.999, f"peak {peak:.3f} (full scale is 1)")

    # Dropouts: exact zeros in both channels, from the first sound on.
    first = next((i for i in range(frames) if s[2 * i] != 0.0 or s[2 * i + 1] != 0.0), frames)
    longest, runs, run = 0, 0, 0
    limit = int(0.005 * rate)
    for i in range(first, frames):
        if s[2 * i] == 0.0 and s[2 * i + 1] == 0.0:
            run += 1
        else:
            if run > limit:
                runs += 1
            longest = max(longest, run)
            run = 0
    check(runs == 0, f"dropouts over 5 ms after the first sound at {first / rate:.2f} s: {runs} "
          f"(longest run of zeros {1000.0 * longest / rate:.1f} ms)")

    crashes = traced(trace, "rumble")
    crashes = [f for f, text in crashes if text == "crash"]
    shown = [f for f, text in traced(trace, "crash") if text == "shown"]
    if not crashes or not shown:
        check(False, "the drive traced no crash (rumble crash / crash shown)")
        return 1
    crash_frame, shown_frame = crashes[0], shown[0]
    # The impact: the loudest 10 ms of the capture; its onset lines the frames up with the sound.
    block = rate // 100
    peaks = [max(abs(v) for v in s[2 * b * block : 2 * (b + 1) * block]) for b in range(frames // block)]
    loudest = max(range(len(peaks)), key=lambda b: peaks[b])
    # Its onset: within the half second before, the block that jumps most over the 0.2 s
    # before it (the engine under it is loud too).
    def jump(b):
        before = peaks[max(0, b - 20) : b]
        return peaks[b] / (sum(before) / len(before) + 1e-6) if before else 0.0

    onset = max(range(max(1, loudest - 50), loudest + 1), key=jump)
    # The disk driver sleeps a buffer's length after writing each one, so its clock runs a
    # little slow against the game's: the first sound (the play scene's first frame) and the
    # impact are the two ends that map game time onto the capture.
    impact = onset * block / rate
    start = first / rate
    pace = (impact - start) / times[crash_frame] if times[crash_frame] > 0 else 1.0
    print(f"impact at {impact:.2f} s of the capture = frame {crash_frame} (game {times[crash_frame]:.2f} s); "
          f"the capture ran {100.0 * (1.0 - pace):.1f}% slower than the game's clock")
    check(0.5 <= peaks[loudest] < 0.999, f"the impact's peak {peaks[loudest]:.3f}: loud, below full scale")

    def at(frame):
        return int((start + pace * times[min(frame, len(times) - 1)]) * rate)

    # The note at every gear change against the revs it was traced at.
    ratios = []
    for frame, text in traced(trace, "gear"):
        if frame >= crash_frame:
            break
        if times[frame] < 1.0:
            continue  # the first frames' times hold the loading: too loose a fit
        gear, rpm = text.split()[:2]
        rpm = float(rpm)
        end = at(frame) - int(0.03 * rate)
        heard = dominant_hz(mono(s, end - int(0.15 * rate), end), rate)
        ratios.append((int(gear), rpm, heard, heard / (rpm / 60.0 * 0.5)))
    cylinders = round(sorted(r[3] for r in ratios)[len(ratios) // 2]) if ratios else 0
    for gear, rpm, heard, per_cylinder in ratios:
        want = rpm / 60.0 * cylinders * 0.5
        check(abs(heard - want) <= 0.08 * want,
              f"into gear {gear} at {rpm:.0f} rpm: heard {heard:.0f} Hz, {cylinders} cylinders fire at {want:.0f} Hz")
    check(len(ratios) >= 2, f"{len(ratios)} gear changes heard before the crash")

    # The crash screen: its last second (the capture ends with the game).
    tail = mono(s, frames - rate - int(0.1 * rate), frames - int(0.1 * rate))
    level = rms(tail)
    check(level >= 0.003, f"crash screen (from frame {shown_frame}): RMS {level:.4f}, not silent")
    if cylinders:
        heard = dominant_hz(tail[: rate // 2], rate)
        want = idle_rpm / 60.0 * cylinders * 0.5
        check(abs(heard - want) <= 0.08 * want + 1.0,
              f"crash screen note {heard:.0f} Hz: the engine idling at {idle_rpm} rpm fires at {want:.0f} Hz")
    print("all checks hold" if not failures else f"{len(failures)} check(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
