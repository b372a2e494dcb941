// What the window's start does ahead of SDL: which GL libraries are opened early for the
// environment SDL will see, and environment variables set for SDL's start only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/sdl/gl_preload.h"
#include "platform/sdl/scoped_env.h"

namespace platform_test {
namespace {

using Env = std::map<std::string, std::string>;

// Stands in for getenv over a map. The returned function keeps a reference, so the map must
// outlive it. A name that is absent gives null, while an empty value gives an empty string, and
// the cases below rely on that difference.
auto lookup(const Env& env) {
  return [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
}

TEST(GlPreload, OpensTheLibrariesSdlWillAskFor) {
  const std::vector<std::string> glx = {"libGL.so.1", "libGLX_mesa.so.0"};
  const std::vector<std::string> egl = {"libEGL.so.1", "libEGL_mesa.so.0"};
  // A named video driver outranks DISPLAY: offscreen leads to EGL even with a display present. An
  // empty DISPLAY counts as none, and SDL_OPENGL_LIBRARY replaces the whole list.
  struct Case {
    const char* what;
    Env env;
    std::vector<std::string> libraries;
  } cases[] = {
      {"an X11 display", {{"DISPLAY", ":0"}}, glx},
      {"X11 named", {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ":1"}}, glx},
      {"X11 told to use EGL", {{"DISPLAY", ":0"}, {"SDL_VIDEO_X11_FORCE_EGL", "1"}}, egl},
      {"X11, EGL switched off", {{"DISPLAY", ":0"}, {"SDL_VIDEO_X11_FORCE_EGL", "0"}}, glx},
      {"offscreen, a display there too", {{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ":0"}}, egl},
      {"Wayland", {{"SDL_VIDEODRIVER", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}}, egl},
      {"no display at all", {}, egl},
      {"an empty display", {{"DISPLAY", ""}}, egl},
      {"the player's own GL library",
       {{"DISPLAY", ":0"}, {"SDL_OPENGL_LIBRARY", "/opt/gl/libGL.so"}},
       {"/opt/gl/libGL.so"}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::glFrontLibraries(lookup(c.env)), c.libraries) << c.what;
}

TEST(GlPreload, FindsTheDriverWhereMesaLooks) {
  // The GL library's folder gets "/dri" added, while a folder from LIBGL_DRIVERS_PATH is used as
  // it stands. Only the first item of that list counts: ":/b/dri" starts with an empty one, so the
  // result falls back to the GL library's folder and not to /b/dri.
  struct Case {
    const char* what;
    Env env;
    std::string glDir;
    std::string driver;
  } cases[] = {
      {"beside the GL library", {}, "/usr/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"},
      {"the drivers' path first", {{"LIBGL_DRIVERS_PATH", "/opt/mesa/dri"}}, "/usr/lib", "/opt/mesa/dri/swrast_dri.so"},
      {"the first folder of a list", {{"LIBGL_DRIVERS_PATH", "/a/dri:/b/dri"}}, "/usr/lib", "/a/dri/swrast_dri.so"},
      {"an empty path is no path", {{"LIBGL_DRIVERS_PATH", ""}}, "/usr/lib", "/usr/lib/dri/swrast_dri.so"},
      {"a list starting empty", {{"LIBGL_DRIVERS_PATH", ":/b/dri"}}, "/usr/lib", "/usr/lib/dri/swrast_dri.so"},
      {"no GL library found", {}, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::glDriverLibrary(lookup(c.env), c.glDir), c.driver) << c.what;
}

// With no preload started, the wait returns 0 instead of blocking.
TEST(GlPreload, WaitingWithoutAStartIsNothing) { EXPECT_EQ(platform::waitGlDriverPreload(), 0); }

const char* kName = "KORVANTA_TEST_SCOPED_ENV";

// The equals sign keeps a variable set to nothing ("=") apart from one that is not set ("unset").
std::string now() {
  const char* v = std::getenv(kName);
  return v ? std::string("=") + v : std::string("unset");
}

TEST(ScopedEnv, SetsForTheScopeAndPutsBack) {
  using W = platform::ScopedEnv::When;
  // IfUnset treats an empty variable like an unset one: "" becomes "=new" inside, yet it is put
  // back as empty, not removed.
  struct Case {
    const char* before;  // nullptr: unset
    W when;
    std::string inside;
    std::string after;
  } cases[] = {
      {nullptr, W::Always, "=new", "unset"}, {"old", W::Always, "=new", "=old"}, {nullptr, W::IfUnset, "=new", "unset"},
      {"old", W::IfUnset, "=old", "=old"},   {"", W::IfUnset, "=new", "="},      {"", W::Always, "=new", "="},
  };
  for (const Case& c : cases) {
    const std::string what =
        std::string(c.before ? c.before : "(unset)") + (c.when == W::Always ? " always" : " if unset");
    // Each case sets its own starting state, so it does not depend on what the case before left.
    if (c.before)
      setenv(kName, c.before, 1);
    else
      unsetenv(kName);
    {
      // The block ends this object's life, and with it the change, before the value is read again
      // below.
      const platform::ScopedEnv env(kName, "new", c.when);
      EXPECT_EQ(now(), c.inside) << what;
      // changed() is false just for "old" with IfUnset, where the variable is left alone.
      EXPECT_EQ(env.changed(), c.inside == "=new") << what;
    }
    EXPECT_EQ(now(), c.after) << what;
  }
  unsetenv(kName);
}

}  // namespace
}  // namespace platform_test
