#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/input/input_script.h"
#include "engine/log/log.h"
#include "engine/net/web_request.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/gl_window.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_input.h"

namespace platform {

namespace {

bool envFlag(const char* name, bool fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  return !(std::strcmp(v, "0") == 0 || std::strcmp(v, "false") == 0 || std::strcmp(v, "no") == 0);
}

constexpr double kMaxFrameSeconds = 0.1;  // a stall (a drag of the window) is not a leap in the game
constexpr double kFpsReportSeconds = 5.0;

double now() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// SDL's video, event and controller subsystems for the run. Only these are started and
// stopped again, so whoever else uses SDL in the process keeps theirs.
struct SdlSession {
  static constexpr Uint32 kMain = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  bool ok = false;
  bool pads = false;
  SdlSession() {
    // Touches come as touches; we do not want SDL's mouse copies of them as well.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    ok = SDL_InitSubSystem(kMain) == 0;
    pads = ok && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (ok && !pads) engine::Log::info(std::string("input: no game controllers (") + SDL_GetError() + ")");
  }
  ~SdlSession() {
    if (pads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (ok) SDL_QuitSubSystem(kMain);
  }
};

}  // namespace

int runSdl(double dt, const std::function<std::unique_ptr<engine::Engine>(std::string&)>& makeEngine, bool fullScreen,
           std::optional<uint64_t> maxFrames, const std::string& inputFile) {
  std::string error;
  ScreenshotPlan shots;
  if (!ScreenshotPlan::fromEnvironment(shots, &error)) {
    std::cerr << "korvanta: " << error << "\n";
    return 2;
  }
  engine::InputScript script;
  if (!inputFile.empty() && !script.load(inputFile, dt, &error)) {
    std::cerr << "korvanta: " << error << "\n";
    return 2;
  }
  std::unique_ptr<engine::Engine> e = makeEngine(error);
  if (!e) {
    std::cerr << "korvanta: " << error << "\n";
    return 2;
  }

  int rc = 0;
  {
    SdlSession session;
    if (!session.ok) {
      std::cerr << "korvanta: cannot start SDL: " << SDL_GetError() << "\n";
      return 1;
    }
    GlWindow window;
    GlWindow::Options wo;
    wo.fullScreen = fullScreen;
    wo.vsync = envFlag("KORVANTA_VSYNC", true);
    if (!window.open(wo, &error)) {
      std::cerr << "korvanta: " << error << "\n";
      return 1;
    }
    engine::Log::info("video: " + std::string(SDL_GetCurrentVideoDriver()) + ", " + window.glDescription() +
                      (window.vsync() ? ", vsync" : ", no vsync"));
    GlRenderer renderer;
    if (!renderer.init(&error)) {
      std::cerr << "korvanta: renderer: " << error << "\n";
      return 1;
    }
    SdlAudio audio;
    SdlInput input(*e);

    int drawW = 0, drawH = 0;
    bool ownResize = false;  // the device size is being set from the window: no request back
    auto takeWindowSize = [&] {
      int ww = 0, wh = 0;
      window.drawableSize(drawW, drawH);
      window.windowSize(ww, wh);
      input.setWindowSize(ww, wh);
      ownResize = true;
      e->device().setResolution(drawW, drawH, fullScreen);
      ownResize = false;
    };
    takeWindowSize();
    // The game asks for a resolution (its first run, the options): a window takes that
    // size; full screen keeps the desktop's and the picture is scaled to it.
    e->device().onResolution = [&](int w, int h, bool) {
      if (ownResize || fullScreen) return;
      SDL_SetWindowSize(window.sdl(), w, h);
      takeWindowSize();
    };
    const bool offscreen = std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
    const bool openLinks = envFlag("KORVANTA_OPEN_LINKS", true) && !offscreen;
    e->device().onOpenLink = [openLinks](const std::string& url) {
      engine::Log::info("link: " + url);
      if (openLinks && SDL_OpenURL(url.c_str()) != 0) engine::Log::warning(std::string("link: ") + SDL_GetError());
    };
    e->setRenderHook([&](engine::Engine& en) { renderer.render(en, drawW, drawH); });

    const bool fixedStep = envFlag("KORVANTA_FIXED_STEP", false);
    const bool fpsReport = envFlag("KORVANTA_FPS", false);
    const bool uncapped = envFlag("KORVANTA_UNCAPPED", false);
    double last = now(), fpsStart = last;
    uint64_t fpsFrames = 0;
    uint64_t frame = 0;
    bool quit = false;
    while (!quit && (!maxFrames || frame < *maxFrames)) {
      e->input().beginFrame();
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) {
          quit = true;
        } else if (ev.type == SDL_WINDOWEVENT) {
          switch (ev.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: takeWindowSize(); break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
              input.releaseAll();
              e->setFocus(false);
              break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: e->setFocus(true); break;
            default: break;
          }
        } else {
          input.handle(ev);
        }
      }
      if (quit) break;
      const double t = now();
      const double frameDt = fixedStep || frame == 0 ? dt : std::clamp(t - last, 0.0, kMaxFrameSeconds);
      last = t;
      input.endEvents(static_cast<float>(frameDt));
      if (!script.apply(frame, e->input(), [&](bool focused) { e->setFocus(focused); })) break;

      e->runFrame(frameDt);  // draws at the frame's render point
      audio.update(*e);
      std::vector<std::string> pictures = shots.dueAt(e->clock().realTime());
      if (shots.wants(frame)) pictures.push_back(shots.pathFor(frame));
      if (!pictures.empty()) {
        const engine::Image pixels = GlRenderer::readPixels(drawW, drawH);
        for (const std::string& path : pictures) {
          if (writePng(path, pixels, &error))
            engine::Log::info("screenshot: " + path);
          else
            engine::Log::warning("screenshot: " + error);
        }
      }
      window.swap();
      renderer.endFrame();
      ++frame;

      if (fpsReport) {
        ++fpsFrames;
        const double span = now() - fpsStart;
        if (span >= kFpsReportSeconds) {
          const RenderStats& s = renderer.stats();
          std::ostringstream line;
          line << "fps " << static_cast<int>(std::lround(static_cast<double>(fpsFrames) / span)) << " (draws "
               << s.drawCalls + renderer.uiDrawCalls() << ", triangles " << s.triangles << ", voices "
               << audio.mixer().voiceCount() << ", audio peak " << std::round(audio.mixer().peak() * 100.f) / 100.f
               << ")";
          std::cerr << line.str() << std::endl;
          fpsStart = now();
          fpsFrames = 0;
        }
      }
      const int target = uncapped ? 0 : e->clock().targetFrameRate();
      if (target > 0) {
        const double wait = last + 1.0 / target - now();
        if (wait > 0.0005) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
      }
    }
    // The engine goes before the window so nothing it frees can reach into GL or audio.
    e->setRenderHook(nullptr);
    e->device().onResolution = nullptr;
    e->device().onOpenLink = nullptr;
    e.reset();
  }
  engine::shutdownWebRequests();
  return rc;
}

}  // namespace platform
