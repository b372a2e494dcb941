/*
 * Opens a window with its GL context, switches it between windowed and full screen, and presents
 * its frames. open() goes in a fixed order: video, context attributes, the wait for the preloaded
 * driver, window, context, then the version check and vsync. A step that fails returns at once and
 * leaves what was already made to the destructor. The other methods use window_ without a check,
 * so they need an open() that succeeded. Leaving full screen relies on the size that setFullScreen
 * stored on the way in.
 */
#include "platform/sdl/gl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/core/startup_times.h"
#include "platform/sdl/gl_preload.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
// Mesa's EGL and driver keep a few small allocations until the process ends, and unload
// before the leak check, so their stacks cannot even be named. Sanitizer builds keep
// them loaded (below) and leave their allocations out of the report.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa.so\nleak:libEGL.so\nleak:libGLX\nleak:libglapi.so\nleak:_dri.so\n";
}
#endif

namespace platform {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Called for each loaded object; returning 0 lets the walk go on. RTLD_NOLOAD loads nothing new,
// it only reaches a library already mapped, and RTLD_NODELETE then keeps it mapped until the
// process ends.
int pinGlLibrary(struct dl_phdr_info* info, size_t, void*) {
  const char* n = info->dlpi_name;
  if (n && *n && (std::strstr(n, "EGL") || std::strstr(n, "_dri") || std::strstr(n, "glapi") || std::strstr(n, "GLX")))
    dlopen(n, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  return 0;
}
#endif

}  // namespace

// Torn down in reverse: the context before its window, the window before the video subsystem. Each
// step has its own test, so a window whose open() stopped halfway is cleaned up here as well.
GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlWindow::open(const Options& o, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return false;
  };
  // Video that was already running belongs to someone else, so ownsVideo_ stays false and the
  // destructor leaves it on.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
    ownsVideo_ = true;
  }
  // SDL reads these when it creates the window and the context, so they have to be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  waitGlDriverPreload();  // SDL would wait for the loader's lock anyway; this says so
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!window_) return fail("cannot create the window");
  engine::startup::mark("window");
  // Creating the context also makes it current on this thread, which the GL version query below
  // needs.
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return fail("cannot create an OpenGL 3.3 core context");
  engine::startup::mark("context");
#if defined(__SANITIZE_ADDRESS__)
  // Only now are the driver's libraries sure to be loaded and so there to be pinned.
  dl_iterate_phdr(pinGlLibrary, nullptr);
#endif
  // epoxy gives ten times the major version plus the minor, so 3.3 is 33. The message is written
  // here because SDL has no error to report for this.
  if (epoxy_gl_version() < 33) {
    if (error) *error = "OpenGL 3.3 is needed, the driver gives " + glDescription();
    return false;
  }
  // True only if vsync was asked for and the driver took the interval, so vsync() tells what is in
  // force, not what was wished.
  vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
  offscreen_ = std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
  return true;
}

bool GlWindow::setVsync(bool on) {
  vsync_ = on && SDL_GL_SetSwapInterval(1) == 0;
  // Reached both when vsync is turned off and when the driver refused it, so the interval matches
  // the false that is returned.
  if (!vsync_) SDL_GL_SetSwapInterval(0);
  return vsync_;
}

bool GlWindow::fullScreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

std::vector<engine::DisplayMode> GlWindow::displayModes() const {
  std::vector<engine::DisplayMode> out;
  // SDL gives a negative index when it cannot tell the display; the first one is used then.
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  const int n = SDL_GetNumDisplayModes(display);
  // A negative count, SDL's error value, runs no rounds and so ends in the desktop mode below. A
  // size can appear more than once, with different refresh rates.
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display, i, &m) == 0 && m.w > 0 && m.h > 0) out.push_back({m.w, m.h, m.refresh_rate});
  }
  if (out.empty()) {
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(display, &m) == 0) out.push_back({m.w, m.h, m.refresh_rate});
  }
  return out;
}

int GlWindow::displayRate() const {
  SDL_DisplayMode m;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetCurrentDisplayMode(display, &m) != 0) return 0;
  return m.refresh_rate;
}

bool GlWindow::setFullScreen(bool on, int width, int height, std::string* error) {
  auto fail = [&] {
    if (error) *error = SDL_GetError();
    return false;
  };
  if (!on) {
    if (SDL_SetWindowFullscreen(window_, 0) != 0) return fail();
    // Not every video driver gives the window its size back by itself.
    if (width <= 0 || height <= 0) {
      // Without a size from the caller the one stored on entering is used. If none was stored both
      // are 0 and the window keeps whatever size it has.
      width = windowedW_;
      height = windowedH_;
    }
    if (width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
    return true;
  }
  // Stored only while windowed: going from one full screen size to another must not overwrite the
  // size to return to.
  if (!fullScreen()) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  SDL_DisplayMode desktop{};
  SDL_GetDesktopDisplayMode(display, &desktop);
  bool own = false;
  // On a 1920x1080 desktop, a request for 1920x1080 leaves own false and takes the desktop's full
  // screen, while 1280x720 sets it if the display lists that size. A listed size is required
  // because SDL's closest match could be a larger mode.
  if (width > 0 && height > 0 && (width != desktop.w || height != desktop.h))
    for (const engine::DisplayMode& m : displayModes()) own = own || (m.width == width && m.height == height);
  if (own) {
    // The refresh rate and pixel format stay zero, which leaves their choice to SDL.
    SDL_DisplayMode want{};
    want.w = width;
    want.h = height;
    SDL_DisplayMode got{};
    if (SDL_GetClosestDisplayMode(display, &want, &got) && SDL_SetWindowDisplayMode(window_, &got) == 0 &&
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0)
      return true;
    // The mode switch was refused: the desktop's full screen still is full screen.
  }
  if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return fail();
  return true;
}

void GlWindow::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }
void GlWindow::windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }
void GlWindow::swap() {
  // The offscreen driver's swap neither flushes nor waits: without this llvmpipe would
  // pile up frames of work (and hundreds of MB) ahead of what it has drawn.
  if (offscreen_) glFinish();
  SDL_GL_SwapWindow(window_);
}
void GlWindow::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

std::string GlWindow::glDescription() const {
  // glGetString returns null when there is no current context, and a std::string must not be built
  // from null.
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(v ? v : "?") + " on " + (r ? r : "?");
}

}  // namespace platform
