#!/usr/bin/env bash
# Builds a Release tree and prints the performance table (name, figure, unit).
#   tools/bench.sh            build in build-bench/, run everything (several minutes)
#   BENCH_DIR=/some/dir tools/bench.sh
#   BENCH_WINDOW_FRAMES=6000  frames of each windowed drive (default 6000; the first 5 s report,
#                             which holds the start, is left out, so a fast machine needs a long drive)
#   BENCH_SKIP_HEADLESS=1     only the windowed figures
#   BENCH_JOBS=4              build jobs (default: every core)
# Figures: Google Benchmark means (bench/*.cpp), plus the shipped binary driving a
# headless hour and starting to its first menu frame, timed from here. Start-up figures
# are medians of several fresh processes, since only a process's first start is cold.
# Windowed figures: the game in a 1280x720 window on a virtual display (Xvfb, software
# GL), the autopilot driving the same stretch of road at every quality level with the
# frame rate uncapped and no vsync (KORVANTA_UNCAPPED, KORVANTA_VSYNC=0) and a fixed game
# step, so every run draws the same frames; frames per second as KORVANTA_FPS reports them
# (every 5 s, the first window, which holds the start, left out), the drive's peak memory
# (ru_maxrss of the game alone), launch to the first splash frame on screen (the game's
# start-up timeline line, KORVANTA_STARTUP_TIMES, timed here as it arrives) and launch to
# exit after that frame, with the peak memory of each.
# Software GL uses every core: the load of the machine is printed with the figures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${BENCH_DIR:-$root/build-bench}"
jobs="${BENCH_JOBS:-$(nproc 2>/dev/null || echo 2)}"
"$root/tools/setup"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DKORVANTA_BUILD_TESTS=OFF -DKORVANTA_BUILD_SDL=ON >/dev/null
cmake --build "$dir" -j "$jobs" --target korvanta_bench korvanta >/dev/null

exec python3 - "$dir" <<'PY'
import json, os, re, statistics, subprocess, sys, tempfile, time

build = sys.argv[1]
bench = os.path.join(build, "bench", "korvanta_bench")
game = os.path.join(build, "korvanta")
rows = []
skip_headless = os.environ.get("BENCH_SKIP_HEADLESS") == "1"
window_frames = int(os.environ.get("BENCH_WINDOW_FRAMES", "6000"))

def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])

def run_bench(pattern, extra=()):
    out = subprocess.run([bench, "--benchmark_filter=" + pattern, "--benchmark_format=json", *extra],
                         check=True, capture_output=True, text=True).stdout
    return [b for b in json.loads(out)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]

def per_unit(b):
    return b["real_time"], b["time_unit"]

if not skip_headless:
    # Micro benchmarks and the play-scene frame.
    names = {
        "BM_PointOnPathPoints": "path point (6 control points)",
        "BM_PointOnPathObjects": "path point (control point objects)",
        "BM_NearestSample101": "nearest-sample search (101 samples)",
        "BM_NearestSample101ReadOnce": "nearest-sample search, points read once",
        "BM_PhysicsStep/200/20": "physics step (200 colliders, 20 moving)",
        "BM_PhysicsStep/1000/50": "physics step (1000 colliders, 50 moving)",
        "BM_Raycast/200": "ray cast (200 colliders)",
        "BM_Raycast/1000": "ray cast (1000 colliders)",
        "BM_StoreSetIntFile": "store set (committed to the file)",
        "BM_StoreGetInt": "store get",
        "BM_PlayFrame9Cars": "play-scene frame, 9 traffic cars",
        "BM_StartToMenuWarm": "start to first menu frame, warm (in-process)",
    }
    for b in run_bench("-BM_HourOfPlay|BM_StartToMenuCold"):
        value, unit = per_unit(b)
        rows.append((names.get(b["name"], b["name"]), value, unit))

    # Cold start: the first thing a fresh process does.
    cold = [run_bench("^BM_StartToMenuCold/")[0]["real_time"] for _ in range(5)]
    rows.append(("start to first menu frame, cold (in-process, median of 5)", statistics.median(cold), "ms"))

    # The hour, in its own process so its peak memory is the drive's.
    hour = run_bench("^BM_HourOfPlay")[0]
    rows.append(("one hour of play, headless (in-process)", hour["real_time"], "s"))
    rows.append(("  frames per second of that hour", hour["frames_per_s"], "frames/s"))
    rows.append(("  peak memory of that hour (ru_maxrss)", hour["peak_rss_MB"], "MB"))

    # The shipped binary: launch to exit after the first menu frame, and a scripted hour.
    def timed(args):
        # wait4 gives this child's own peak memory, not the largest of every child so far.
        t = time.monotonic()
        child = subprocess.Popen([game, *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        seconds = time.monotonic() - t
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            sys.exit("korvanta %s failed with %d" % (" ".join(args), child.returncode))
        return seconds, usage.ru_maxrss

    with tempfile.TemporaryDirectory() as tmp:
        off = os.path.join(tmp, "offline.json")
        with open(off, "w") as f:  # no web service: "" is not an http URL
            json.dump({"ads.PublicIpUrl": "", "ads.GeoLocationUrl": "", "radio.stations": []}, f)
        launches = []
        for i in range(5):
            data = os.path.join(tmp, "menu%d" % i)
            launches.append(timed(["--headless", "--scene", "MainMenu", "--frames", "1", "--data-dir", data,
                                   "--settings", off])[0] * 1000)
        rows.append(("`korvanta --headless`: launch to exit after first menu frame (median of 5)",
                     statistics.median(launches), "ms"))
        # Throttle held, the crash screen's continue tapped every second, diamonds to spare.
        script = os.path.join(tmp, "hour.txt")
        with open(script, "w") as f:
            f.write("0 key down up\n")
            for k in range(1, 3600):
                f.write("%d touch down 1 795 375\n%d touch up 1 795 375\n" % (k * 60, k * 60 + 2))
        seconds, rss = timed(["--headless", "--scene", "PlayScene", "--frames", str(60 * 3600), "--seed", "7",
                              "--data-dir", os.path.join(tmp, "hour"), "--settings", off, "--set", "Dias=i:100000",
                              "--input", script])
        rows.append(("`korvanta --headless`: one hour of play (216000 frames)", seconds, "s"))
        rows.append(("`korvanta --headless`: peak memory of that hour (ru_maxrss)", rss / 1024.0, "MB"))


# The windowed drives, each quality level, on a display of their own.
def windowed():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        display = ":" + f.readline().strip()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", KORVANTA_OPEN_LINKS="0", KORVANTA_FPS="1",
               KORVANTA_UNCAPPED="1", KORVANTA_VSYNC="0", KORVANTA_FIXED_STEP="1")
    env.pop("SDL_VIDEODRIVER", None)
    try:
        with tempfile.TemporaryDirectory() as tmp:
            names = ["Fastest", "Low", "Medium", "High"]
            for level, name in enumerate(names):
                settings = os.path.join(tmp, "q%d.json" % level)
                with open(settings, "w") as f:
                    json.dump({"quality.level": level, "ads.PublicIpUrl": "", "ads.GeoLocationUrl": "",
                               "radio.stations": []}, f)
                # As a player at this level has it: the options' choice stored one below
                # (colour grading, the road's material and the speed effect follow it).
                # Fastest is below the options' choices.
                qual = ["--set", "Qual=i:%d" % (level - 1)] if level >= 1 else []
                before = load()
                child = subprocess.Popen([game, "--scene", "PlayScene", "--autopilot", "--seed", "3", "--frames",
                                          str(window_frames), "--data-dir", os.path.join(tmp, "d%d" % level),
                                          "--settings", settings] + qual, env=env, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.PIPE, text=True)
                err = child.stderr.read()
                _, status, usage = os.wait4(child.pid, 0)
                if os.waitstatus_to_exitcode(status) != 0:
                    sys.exit("windowed drive at %s failed:\n%s" % (name, err[-2000:]))
                fps = [int(m.group(1)) for m in re.finditer(r"^fps (\d+)", err, re.M)][1:]
                if not fps:
                    sys.exit("windowed drive at %s: no frame-rate report (too few frames?)" % name)
                rows.append(("window 1280x720, drive at %d %s: frames per second (load %s)" % (level, name, before),
                             statistics.mean(fps), "frames/s"))
                rows.append(("  its peak memory (ru_maxrss)", usage.ru_maxrss / 1024.0, "MiB"))
            # A first run of the whole game: the splash is the first scene. The game's start-up
            # timeline (KORVANTA_STARTUP_TIMES) says when the first splash frame is on screen;
            # its line is timed here, as it arrives, from the launch.
            shown, starts, peaks, shownPeaks = [], [], [], []
            startEnv = dict(env, KORVANTA_STARTUP_TIMES="1")
            before = load()
            for i in range(5):
                t = time.monotonic()
                child = subprocess.Popen([game, "--frames", "1", "--data-dir", os.path.join(tmp, "s%d" % i)],
                                         env=startEnv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
                for line in child.stderr:
                    m = re.match(r"startup [\d.]+ (\d+) first-frame$", line.strip())
                    if m and len(shown) == i:
                        shown.append((time.monotonic() - t) * 1000)
                        shownPeaks.append(float(m.group(1)))
                _, status, usage = os.wait4(child.pid, 0)
                starts.append((time.monotonic() - t) * 1000)
                peaks.append(usage.ru_maxrss / 1024.0)
                if os.waitstatus_to_exitcode(status) != 0 or len(shown) != i + 1:
                    sys.exit("the windowed start failed or showed no first frame")
            rows.append(("window: launch to the first splash frame on screen (median of 5, load %s)" % before,
                         statistics.median(shown), "ms"))
            rows.append(("  peak memory at that frame (VmHWM)", statistics.median(shownPeaks), "MiB"))
            rows.append(("window: launch to exit after the first splash frame (median of 5, load %s)" % load(),
                         statistics.median(starts), "ms"))
            rows.append(("  its peak memory (ru_maxrss)", statistics.median(peaks), "MiB"))
    finally:
        xvfb.terminate()
        xvfb.wait()

windowed()

width = max(len(r[0]) for r in rows)
print("| %-*s | %12s | %-8s |" % (width, "benchmark", "figure", "unit"))
print("|-%s-|-%s-|-%s-|" % ("-" * width, "-" * 12, "-" * 8))
for name, value, unit in rows:
    figure = "%.3g" % value if value < 1000 else "%.0f" % value
    print("| %-*s | %12s | %-8s |" % (width, name, figure, unit))
PY
