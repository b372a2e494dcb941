#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/startup_times.h"
#include "engine/log/log.h"
#include "platform/headless/headless_audio.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/gl_window.h"
#include "platform/sdl/procedural_textures.h"
#include "platform/sdl/scoped_env.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_input.h"

namespace platform {

namespace {

constexpr double kMaxFrameSeconds = 0.1;  // a stall (a drag of the window) is not a leap in the game
constexpr double kFpsReportSeconds = 5.0;

double sdlNow() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string sizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// SDL's video, event and controller subsystems for the run. Only these are started and
// stopped again, so whoever else uses SDL in the process keeps theirs. Video and events
// come first, for the window; the controllers (a scan of the input devices) and the
// screen saver's inhibition (a round trip to the session bus) wait until the first
// picture is up.
struct SdlSession {
  static constexpr Uint32 kMain = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  bool ok = false;
  bool pads = false;
  SdlSession() {
    // Touches come as touches; we do not want SDL's mouse copies of them as well.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // until startLate() holds it off
    // Both put back right after: links the game opens must see the session as it is.
    // SDL looks for the session bus as it starts (for the screen saver and input
    // methods). Where no session names one, libdbus would launch a bus of its own for
    // the display, a child process the first picture waits for; an address that cannot
    // connect makes it give up at once.
    const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvanta-no-session-bus",
                        ScopedEnv::When::IfUnset);
    // On X11 SDL opens an input method, and libX11's own reads the locale's compose
    // table (thousands of lines, about 20 ms). The table only turns key sequences into
    // typed text, and the game takes no typed text: keys come as keys either way.
    const ScopedEnv compose("XCOMPOSEFILE", "/dev/null");
    ok = SDL_InitSubSystem(kMain) == 0;
  }
  // Controllers present now are reported as added by the next events.
  void startLate() {
    if (!ok) return;
    SDL_DisableScreenSaver();  // a drive has no key presses for minutes
    pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!pads) engine::Log::info(std::string("input: no game controllers (") + SDL_GetError() + ")");
  }
  ~SdlSession() {
    if (pads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (ok) SDL_QuitSubSystem(kMain);
  }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};

}  // namespace

// Declared in the order they are made; they go in reverse.
struct SdlPlatform::State {
  SdlOptions options;
  ScreenshotPlan shots;
  bool fixedStep = false;
  bool fpsReport = false;
  bool uncapped = false;
  bool vsyncAllowed = true;  // KORVANTA_VSYNC=0 keeps it off
  std::function<double()> clock;
  std::optional<FramePacer> pacer;
  engine::WindowMode applied;  // what the window was last set to

  std::optional<SdlSession> session;
  std::optional<GlWindow> window;
  std::optional<GlRenderer> renderer;
  std::unique_ptr<SdlAudio> audio;
  std::unique_ptr<HeadlessAudio> silentAudio;  // when no sound device opened
  std::unique_ptr<SdlInput> input;
  bool lateStarted = false;
  struct : engine::AudioOutput {
    void update(engine::Engine&) override {}
  } noSound;  // the sound device and the controllers (after the first picture)

  int drawW = 0, drawH = 0;
  bool ownResize = false;  // the device size is being set from the window: no request back
  double last = 0.0, fpsStart = 0.0;
  uint64_t fpsFrames = 0;
  uint64_t frame = 0;

  double now() const { return clock(); }
  void takeWindowSize(engine::Engine& e) {
    int ww = 0, wh = 0;
    window->drawableSize(drawW, drawH);
    window->windowSize(ww, wh);
    input->setWindowSize(ww, wh);
    ownResize = true;
    e.device().setResolution(drawW, drawH, window->fullScreen());
    ownResize = false;
  }
  // The window follows the device's window mode: full screen or not (with its size),
  // and vsync. The cap is read every frame.
  void applyWindow(engine::Engine& e, const engine::WindowMode& mode) {
    const bool screenChange = mode.fullScreen != applied.fullScreen ||
                              (mode.fullScreen && (mode.width != applied.width || mode.height != applied.height));
    if (screenChange) {
      std::string error;
      if (!window->setFullScreen(mode.fullScreen, mode.width, mode.height, &error))
        engine::Log::warning("window: cannot " + std::string(mode.fullScreen ? "go full screen" : "leave full screen") +
                             ": " + error);
    } else if (!mode.fullScreen && mode.width > 0 && mode.height > 0 &&
               (mode.width != applied.width || mode.height != applied.height)) {
      SDL_SetWindowSize(window->sdl(), mode.width, mode.height);
    }
    if (mode.vsync != applied.vsync) {
      const bool on = window->setVsync(mode.vsync && vsyncAllowed);
      engine::Log::info(std::string("window: vsync ") + (on ? "on" : mode.vsync ? "unavailable" : "off"));
    }
    const bool wasFull = applied.fullScreen;
    applied = mode;
    takeWindowSize(e);
    if (screenChange || wasFull != window->fullScreen())
      engine::Log::info("window: " + sizeText(drawW, drawH) + (window->fullScreen() ? " full screen" : " in a window"));
  }
  // The player's screenshot key: the picture just drawn into the pictures folder.
  void takePlayersScreenshot(engine::Engine& e) {
    if (!e.device().takeScreenshotRequest()) return;
    engine::ScreenshotResult result;
    const engine::Image pixels = GlRenderer::readPixels(drawW, drawH);
    const std::string folder = picturesFolder([](const char* name) { return std::getenv(name); });
    if (saveScreenshot(pixels, folder, std::time(nullptr), &result.path, &result.error))
      engine::Log::info("screenshot: " + result.path);
    else
      engine::Log::warning("screenshot: " + result.error);
    e.device().reportScreenshot(std::move(result));
  }
  void takeScreenshots(engine::Engine& e) {
    std::vector<std::string> pictures = shots.dueAt(e.clock().realTime());
    if (shots.wants(frame)) pictures.push_back(shots.pathFor(frame));
    takePlayersScreenshot(e);
    if (pictures.empty()) return;
    const engine::Image pixels = GlRenderer::readPixels(drawW, drawH);
    std::string error;
    for (const std::string& path : pictures) {
      if (writePng(path, pixels, &error))
        engine::Log::info("screenshot: " + path);
      else
        engine::Log::warning("screenshot: " + error);
    }
  }
  void reportFps() {
    ++fpsFrames;
    const double span = now() - fpsStart;
    if (span < kFpsReportSeconds) return;
    const RenderStats& st = renderer->stats();
    std::ostringstream line;
    line << "fps " << static_cast<int>(std::lround(static_cast<double>(fpsFrames) / span)) << " (draws "
         << st.drawCalls + renderer->uiDrawCalls() << ", of them UI " << renderer->uiDrawCalls() << ", triangles "
         << st.triangles;
    if (st.shadowCasters > 0)
      line << ", shadow casters " << st.shadowCasters << " with " << st.shadowTriangles << " triangles";
    if (audio)
      line << ", voices " << audio->mixer().voiceCount() << ", audio peak "
           << std::round(audio->mixer().peak() * 100.f) / 100.f;
    line << ")";
    std::cerr << line.str() << std::endl;
    fpsStart = now();
    fpsFrames = 0;
  }
};

std::unique_ptr<SdlPlatform> SdlPlatform::create(const SdlOptions& options, std::string& error) {
  auto s = std::make_unique<State>();
  s->options = options;
  if (!ScreenshotPlan::fromEnvironment(s->shots, &error)) return nullptr;
  s->fixedStep = envFlag("KORVANTA_FIXED_STEP", false);
  s->fpsReport = envFlag("KORVANTA_FPS", false);
  s->uncapped = envFlag("KORVANTA_UNCAPPED", false);
  s->vsyncAllowed = envFlag("KORVANTA_VSYNC", true);
  s->clock = options.clock ? options.clock : sdlNow;
  if (options.clock && options.sleep)
    s->pacer.emplace(options.clock, options.sleep);
  else
    s->pacer.emplace(FramePacer::system());
  return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(s)));
}

SdlPlatform::SdlPlatform(std::unique_ptr<State> state) : s_(std::move(state)) {}

SdlPlatform::~SdlPlatform() {
  // The input lets go of its pads, the renderer of GL, before the window and SDL go.
  s_->input.reset();
  s_->silentAudio.reset();
  s_->audio.reset();
  s_->renderer.reset();
  s_->window.reset();
  s_->session.reset();
}

bool SdlPlatform::open(engine::Engine& e, std::string& error) {
  State& s = *s_;
  // The splash's sky has clouds: their pixels are made while the window comes up.
  proc::prefetchCloudPixels(proc::kCloudSize);
  s.session.emplace();
  if (!s.session->ok) {
    error = std::string("cannot start SDL: ") + SDL_GetError();
    return false;
  }
  engine::startup::mark("sdl-init");
  engine::WindowMode mode = e.device().window();
  if (s.options.fullScreen && !mode.fullScreen) {
    mode.fullScreen = true;  // --fullscreen, for this run
    e.device().setWindow(mode);
  }
  GlWindow::Options wo;
  wo.vsync = mode.vsync && s.vsyncAllowed;
  if (mode.width > 0 && mode.height > 0) {
    wo.width = mode.width;
    wo.height = mode.height;
  }
  s.window.emplace();
  if (!s.window->open(wo, &error)) return false;
  s.applied = mode;
  s.applied.fullScreen = false;  // the window opens as one; full screen comes below
  s.applied.vsync = mode.vsync;  // as far as the driver and KORVANTA_VSYNC allow
  engine::Log::info("video: " + std::string(SDL_GetCurrentVideoDriver()) + ", " + s.window->glDescription() +
                    (s.window->vsync() ? ", vsync" : ", no vsync"));
  s.renderer.emplace();
  if (!s.renderer->init(&error)) {
    error = "renderer: " + error;
    return false;
  }
  engine::startup::mark("renderer");
  s.input = std::make_unique<SdlInput>(e);

  e.device().setDisplay(s.window->displayModes(), s.window->displayRate());
  s.takeWindowSize(e);
  if (mode.fullScreen) s.applyWindow(e, mode);
  e.device().onWindow = [this, &e](const engine::WindowMode& m) { s_->applyWindow(e, m); };
  // The game asks for a resolution (its first run, the options, each scene's start): a
  // window takes that size; full screen keeps its own and the device keeps the real one.
  e.device().onResolution = [this, &e](int w, int h, bool) {
    if (s_->ownResize) return;
    if (!s_->window->fullScreen()) SDL_SetWindowSize(s_->window->sdl(), w, h);
    s_->takeWindowSize(e);
  };
  const bool offscreen = std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
  const bool openLinks = envFlag("KORVANTA_OPEN_LINKS", true) && !offscreen;
  e.device().onOpenLink = [openLinks](const std::string& url) {
    engine::Log::info("link: " + url);
    if (openLinks && SDL_OpenURL(url.c_str()) != 0) engine::Log::warning(std::string("link: ") + SDL_GetError());
  };
  e.setRenderHook([this](engine::Engine& en) {
    engine::startup::mark("render");
    s_->renderer->render(en, s_->drawW, s_->drawH);
  });
  s.last = s.fpsStart = s.now();
  return true;
}

void SdlPlatform::close(engine::Engine& e) {
  e.setRenderHook(nullptr);
  e.device().onResolution = nullptr;
  e.device().onWindow = nullptr;
  e.device().onOpenLink = nullptr;
}

double SdlPlatform::frameTime() {
  State& s = *s_;
  const double t = s.now();
  const double dt = s.fixedStep || s.frame == 0 ? s.options.dt : std::clamp(t - s.last, 0.0, kMaxFrameSeconds);
  s.last = t;
  return dt;
}

void SdlPlatform::startLate() {
  State& s = *s_;
  if (s.lateStarted) return;
  s.lateStarted = true;
  s.audio = std::make_unique<SdlAudio>();
  if (!s.audio->ok()) s.silentAudio = std::make_unique<HeadlessAudio>();
  engine::startup::mark("audio");
  s.session->startLate();
  engine::startup::mark("pads");
}

bool SdlPlatform::pollEvents(engine::Engine& e, double dt) {
  State& s = *s_;
  if (s.frame > 0) startLate();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (ev.type == SDL_QUIT) return false;
    if (ev.type == SDL_WINDOWEVENT) {
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: s.takeWindowSize(e); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          s.input->releaseAll();
          e.setFocus(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: e.setFocus(true); break;
        default: break;
      }
    } else {
      s.input->handle(ev);
    }
  }
  s.input->endEvents(static_cast<float>(dt));
  return true;
}

engine::AudioOutput& SdlPlatform::audio() {
  if (s_->silentAudio) return *s_->silentAudio;
  if (!s_->audio) return s_->noSound;  // the first frame, before the device opens
  return *s_->audio;
}

void SdlPlatform::present(engine::Engine& e) {
  State& s = *s_;
  s.takeScreenshots(e);
  s.window->swap();
  if (engine::startup::enabled()) {
    // The first picture of each scene on screen (the swap has returned).
    if (s.frame == 0) engine::startup::mark("first-frame");
    if (const engine::Scene* scene = e.scenes().loaded()) engine::startup::mark("frame " + scene->name());
  }
  s.renderer->endFrame();
  ++s.frame;
  if (s.fpsReport) s.reportFps();
  s.pacer->pace(s.uncapped ? 0 : e.device().frameCapFps());
}

}  // namespace platform
