#include "platform/sdl/gl_preload.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/startup_times.h"

namespace platform {

namespace {

bool set(const char* v) { return v && *v; }

// The folder a loaded library came from ("" if it cannot be told).
std::string folderOf(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
  const std::string path = map->l_name;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

struct Preloader {
  std::mutex m;
  std::thread thread;
  bool started = false;
  int opened = 0;
  ~Preloader() {
    if (thread.joinable()) thread.join();
  }
};

Preloader& preloader() {
  static Preloader p;
  return p;
}

int loadAll() {
  const auto env = [](const char* name) { return std::getenv(name); };
  int opened = 0;
  std::string glDir;
  for (const std::string& name : glFrontLibraries(env)) {
    void* h = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) continue;
    ++opened;
    if (glDir.empty()) glDir = folderOf(h);
  }
  // Mesa opens its driver global: the same flags, so the object is shared as it is.
  const std::string driver = glDriverLibrary(env, glDir);
  if (!driver.empty() && dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL)) ++opened;
  engine::startup::mark("gl-loaded");
  return opened;
}

}  // namespace

std::vector<std::string> glFrontLibraries(const std::function<const char*(const char*)>& env) {
  const char* driver = env("SDL_VIDEODRIVER");
  const char* own = env("SDL_OPENGL_LIBRARY");
  // SDL picks X11 first where there is a display, and there draws through GLX unless told
  // to use EGL; every other driver (offscreen, Wayland, KMS) goes through EGL.
  const bool x11 = set(driver) ? std::strcmp(driver, "x11") == 0 : set(env("DISPLAY"));
  const char* forceEgl = env("SDL_VIDEO_X11_FORCE_EGL");
  const bool glx = x11 && !(set(forceEgl) && std::strcmp(forceEgl, "0") != 0);
  std::vector<std::string> out;
  if (set(own)) {
    out.push_back(own);  // SDL opens only this one
  } else if (glx) {
    out = {"libGL.so.1", "libGLX_mesa.so.0"};
  } else {
    out = {"libEGL.so.1", "libEGL_mesa.so.0"};
  }
  return out;
}

std::string glDriverLibrary(const std::function<const char*(const char*)>& env, const std::string& glDir) {
  // Mesa looks in LIBGL_DRIVERS_PATH first when it is set: its first folder, then.
  if (const char* path = env("LIBGL_DRIVERS_PATH"); set(path)) {
    std::string first(path, std::strcspn(path, ":"));
    if (!first.empty()) return first + "/swrast_dri.so";
  }
  if (glDir.empty()) return {};
  return glDir + "/dri/swrast_dri.so";
}

void preloadGlDriver() {
  Preloader& p = preloader();
  std::lock_guard lock(p.m);
  if (p.started) return;
  p.started = true;
  p.thread = std::thread([&p] { p.opened = loadAll(); });
}

int waitGlDriverPreload() {
  Preloader& p = preloader();
  std::lock_guard lock(p.m);
  if (p.thread.joinable()) p.thread.join();
  return p.opened;
}

}  // namespace platform
