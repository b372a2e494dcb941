#!/usr/bin/env bash
# Builds a Release tree and prints the performance table (name, figure, unit).
#   tools/bench.sh            build in build-bench/, run everything (a few minutes)
#   BENCH_DIR=/some/dir tools/bench.sh
# Figures: Google Benchmark means (bench/*.cpp), plus the shipped binary driving a
# headless hour and starting to its first menu frame, timed from here. Start-up figures
# are medians of several fresh processes, since only a process's first start is cold.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${BENCH_DIR:-$root/build-bench}"
jobs="$(nproc 2>/dev/null || echo 2)"
"$root/tools/setup"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DKORVANTA_BUILD_TESTS=OFF -DKORVANTA_BUILD_SDL=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target korvanta_bench korvanta >/dev/null

exec python3 - "$dir" <<'PY'
import json, os, statistics, subprocess, sys, tempfile, time

build = sys.argv[1]
bench = os.path.join(build, "bench", "korvanta_bench")
game = os.path.join(build, "korvanta")
rows = []

def run_bench(pattern, extra=()):
    out = subprocess.run([bench, "--benchmark_filter=" + pattern, "--benchmark_format=json", *extra],
                         check=True, capture_output=True, text=True).stdout
    return [b for b in json.loads(out)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]

def per_unit(b):
    return b["real_time"], b["time_unit"]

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

width = max(len(r[0]) for r in rows)
print("| %-*s | %12s | %-8s |" % (width, "benchmark", "figure", "unit"))
print("|-%s-|-%s-|-%s-|" % ("-" * width, "-" * 12, "-" * 8))
for name, value, unit in rows:
    figure = "%.3g" % value if value < 1000 else "%.0f" % value
    print("| %-*s | %12s | %-8s |" % (width, name, figure, unit))
PY
