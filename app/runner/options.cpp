/*
 * Turns the command line into an Options value in two passes. parseOptions walks the arguments,
 * converts them with helpers that accept a string only if all of it is used up, and stops at the
 * first error. validateOptions then loads the named files on trial and looks the scene up in a
 * throwaway engine, keeping none of the results. Failure in either is a false return with the
 * message in error; after a failed parse the Options may be partly filled.
 */
#include "app/runner/options.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/settings.h"
#include "engine/core/text_file.h"
#include "engine/input/input_script.h"
#include "game/scenes/GameScenes.h"

namespace app {
namespace {

// from_chars skips no spaces and takes no plus sign, and for an unsigned type no minus either. It
// stops at the first foreign character, so the pointer check is what rejects "12x"; out already
// holds 12 by then, so callers must go by the return value. Too large a number fails through r.ec.
bool toU64(const std::string& s, uint64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool toInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// strtod reports overflow as infinity and also reads "inf" and "nan"; isfinite turns all three
// away. Comparing end with the string's full length rejects trailing text and embedded zero bytes.
bool toDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// A float that survives the trip into the store: finite and neither overflowing nor
// underflowing (strtof flags both with ERANGE; 0 itself is fine).
bool toFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtof sets errno on a range error but never clears it, so a stale ERANGE from an earlier call
  // would reject a good number.
  errno = 0;
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size() && errno != ERANGE && std::isfinite(out);
}

// Splits at the first '=', so a text may contain more of them: "a=s:x=y" gives key "a" and text
// "x=y". The key can't be empty, but a text can: "a=s:" stores "". For i and f the parsed number
// goes into set.i or set.f, while set.value keeps the spelling.
bool parseSet(const std::string& arg, StoredSet& set, std::string& error) {
  auto eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) {
    error = "--set expects KEY=i:INT|f:FLOAT|s:TEXT, got '" + arg + "'";
    return false;
  }
  set.key = arg.substr(0, eq);
  std::string v = arg.substr(eq + 1);
  if (v.size() < 2 || v[1] != ':' || (v[0] != 'i' && v[0] != 'f' && v[0] != 's')) {
    error = "--set value must start with i:, f: or s:, got '" + v + "'";
    return false;
  }
  set.type = v[0];
  set.value = v.substr(2);
  if (set.type == 'i') {
    if (!toInt(set.value, set.i)) {
      error = "--set " + set.key + ": '" + set.value + "' is not a 32-bit integer";
      return false;
    }
  } else if (set.type == 'f') {
    if (!toFloat(set.value, set.f)) {
      error = "--set " + set.key + ": '" + set.value + "' is not a number in the float range";
      return false;
    }
  }
  return true;
}

// An argument without '=' is treated as a key with an empty value. Every known key refuses an
// empty value, so "dpi" alone is reported as a bad value rather than silently ignored. A fact is
// written only after its check passes, and repeated --device arguments add up in the same
// DeviceFacts.
bool parseDevice(const std::string& arg, engine::DeviceFacts& d, std::string& error) {
  auto eq = arg.find('=');
  std::string key = eq == std::string::npos ? arg : arg.substr(0, eq);
  std::string v = eq == std::string::npos ? "" : arg.substr(eq + 1);
  auto bad = [&] {
    error = "--device " + key + ": bad value '" + v + "'";
    return false;
  };
  int n = 0;
  if (key == "memory") {
    if (!toInt(v, n) || n < 0) return bad();
    d.systemMemoryMB = n;
  } else if (key == "graphics-memory") {
    if (!toInt(v, n) || n < 0) return bad();
    d.graphicsMemoryMB = n;
  } else if (key == "processors") {
    if (!toInt(v, n) || n < 1) return bad();
    d.processorCount = n;
  } else if (key == "language") {
    if (v.empty() || v.size() > 16) return bad();
    d.language = v;
  } else if (key == "screen") {
    auto x = v.find('x');
    int w = 0, h = 0;
    // Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails because
    // toInt won't accept "720x2".
    if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) || w <= 0 || h <= 0)
      return bad();
    d.screenWidth = w;
    d.screenHeight = h;
  } else if (key == "dpi") {
    double dpi;
    if (!toDouble(v, dpi) || dpi <= 0) return bad();
    d.dpi = static_cast<float>(dpi);
  } else if (key == "tilt") {
    if (v != "0" && v != "1") return bad();
    d.tiltSensor = v == "1";
  } else {
    error = "--device: unknown fact '" + key + "' (memory, graphics-memory, processors, language, screen, dpi, tilt)";
    return false;
  }
  return true;
}

}  // namespace

// Checks in a fixed order, script, settings, scene, and reports the first failure. The objects
// loaded here are dropped; the run loads the files again for itself. Options left empty are
// skipped.
bool validateOptions(const Options& o, std::string& error) {
  if (!o.inputFile.empty()) {
    engine::InputScript script;
    if (!script.load(o.inputFile, o.dt, &error)) return false;
  }
  if (!o.settingsFile.empty()) {
    engine::Settings settings;
    if (!settings.loadOverridesFile(o.settingsFile, &error)) return false;
  }
  if (!o.scene.empty()) {
    // An engine without a data folder keeps its store in memory: nothing reaches the disk.
    engine::Engine probe(engine::EngineConfig{});
    game::registerScenes(probe);
    if (probe.scenes().indexOf(o.scene) < 0) {
      error = "--scene: no scene named '" + engine::printable(o.scene) + "' in the build";
      return false;
    }
  }
  return true;
}

std::string usage() {
  return "usage: korvanta [--headless] [--fullscreen] [--frames N] [--dt S] [--seed N] [--data-dir DIR]\n"
         "                [--scene NAME] [--set KEY=i:5|f:0.5|s:text]... [--input FILE] [--print-store]\n"
         "                [--device KEY=VALUE]... [--settings FILE] [--trace] [--autopilot]\n"
         "                [--wait-downloads] [--record FILE]\n";
}

std::string defaultDataDir() {
  // A variable that is set but empty counts as unset; otherwise the path would begin at the file
  // system root. With neither variable the folder is relative to the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/korvanta";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/korvanta";
  return ".korvanta";
}

namespace {
// Unnamed namespace blocks in one source file are the same namespace, so this declares the
// function defined further down.
bool parseArguments(int argc, const char* const* argv, Options& o, std::string& error);
}

bool parseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
  // Messages quote the arguments: keep their control bytes off the terminal.
  if (parseArguments(argc, argv, o, error)) return true;
  error = engine::printable(error);
  return false;
}

namespace {
bool parseArguments(int argc, const char* const* argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the value and moves i past it, so the loop doesn't read it as a
    // switch. It is taken whatever it looks like: "--scene --trace" asks for a scene called
    // "--trace".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullScreen = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--print-store") {
      o.printStore = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--wait-downloads") {
      o.waitDownloads = true;
    } else if (a == "--frames") {
      uint64_t n;
      if (!value(v)) return false;
      if (!toU64(v, n)) {
        error = "--frames: '" + v + "' is not a frame count";
        return false;
      }
      o.frames = n;
    } else if (a == "--dt") {
      double d;
      if (!value(v)) return false;
      if (!toDouble(v, d) || d <= 0 || d > 1) {
        error = "--dt: '" + v + "' is not a frame time in (0, 1] seconds";
        return false;
      }
      o.dt = d;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!toU64(v, o.seed)) {
        error = "--seed: '" + v + "' is not a number";
        return false;
      }
      // Tells an explicit "--seed 1" from the default of 1, so that a script's own seed replaces
      // just the default.
      o.seedGiven = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
      if (o.dataDir.empty()) {
        error = "--data-dir: empty path";
        return false;
      }
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--set") {
      StoredSet s;
      if (!value(v) || !parseSet(v, s, error)) return false;
      // Kept in command-line order and not checked for duplicates; the engine set-up writes them
      // to the store in this order.
      o.sets.push_back(std::move(s));
    } else if (a == "--input") {
      if (!value(o.inputFile)) return false;
    } else if (a == "--record") {
      if (!value(o.recordFile)) return false;
      if (o.recordFile.empty()) {
        error = "--record: empty path";
        return false;
      }
    } else if (a == "--device") {
      if (!value(v) || !parseDevice(v, o.device, error)) return false;
    } else if (a == "--settings") {
      if (!value(o.settingsFile)) return false;
    } else {
      error = "unknown argument '" + a + "'";
      return false;
    }
  }
  return true;
}

}  // namespace

}  // namespace app
