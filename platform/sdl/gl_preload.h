#pragma once
// The GL driver loaded ahead of the window. Making the window is where SDL opens the GL
// library, and through it Mesa's driver and LLVM: tens of milliseconds of mapping and
// relocating that need nothing from the game. preloadGlDriver() starts opening the same
// libraries, by the names SDL and the GL vendor library will ask for, on a thread of its
// own as the run starts, so that work overlaps the store, the engine and SDL's start;
// when SDL opens them they are already there. A library that is missing is skipped (SDL
// gives its own error later, as before), and nothing is ever closed.
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The libraries to open, in order, for the environment `env` gives (nullptr for unset):
// GLX's for an X11 display, EGL's for the others (offscreen, Wayland), then the DRI
// driver, which every Mesa driver shares as one file. `glDir` is the folder the GL
// library was found in (the driver is in its dri/ folder); empty leaves the driver out.
std::vector<std::string> glFrontLibraries(const std::function<const char*(const char*)>& env);
std::string glDriverLibrary(const std::function<const char*(const char*)>& env, const std::string& glDir);

// Starts the loading thread (once; later calls do nothing).
void preloadGlDriver();
// Waits for it, if it was started. Returns how many libraries it opened.
int waitGlDriverPreload();

}  // namespace platform
