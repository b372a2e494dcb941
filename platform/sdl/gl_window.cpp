#include "platform/sdl/gl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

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
int pinGlLibrary(struct dl_phdr_info* info, size_t, void*) {
  const char* n = info->dlpi_name;
  if (n && *n && (std::strstr(n, "EGL") || std::strstr(n, "_dri") || std::strstr(n, "glapi") || std::strstr(n, "GLX")))
    dlopen(n, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  return 0;
}
#endif

}  // namespace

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
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
    ownsVideo_ = true;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!window_) return fail("cannot create the window");
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return fail("cannot create an OpenGL 3.3 core context");
#if defined(__SANITIZE_ADDRESS__)
  dl_iterate_phdr(pinGlLibrary, nullptr);
#endif
  if (epoxy_gl_version() < 33) {
    if (error) *error = "OpenGL 3.3 is needed, the driver gives " + glDescription();
    return false;
  }
  vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
  offscreen_ = std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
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
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(v ? v : "?") + " on " + (r ? r : "?");
}

}  // namespace platform
