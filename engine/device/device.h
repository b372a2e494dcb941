#pragma once
// Facts about the device the game runs on, and the few things it asks of it (screen
// resolution, sleep time-out, opening an external link, the desktop window's mode, a
// screenshot).
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct DeviceFacts {
  int systemMemoryMB = 8192;
  int graphicsMemoryMB = 2048;
  int processorCount = 8;
  std::string language = "en";  // two-letter code
  int screenWidth = 1920;
  int screenHeight = 1080;
  float dpi = 96.f;
  bool tiltSensor = false;  // a phone's accelerometer; a desktop has none
};

// A size the display can show full screen.
struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;  // Hz; 0 unknown
  bool operator==(const DisplayMode&) const = default;
};

// How a desktop player wants the window. The backend applies it; headless it is only kept.
struct WindowMode {
  static constexpr int kCapDisplayRate = -1;  // frameCap: as many frames as the display shows
  bool fullScreen = false;
  bool vsync = true;
  int frameCap = 60;  // frames per second at most; 0: no cap; kCapDisplayRate
  // The window's size when not full screen, and full screen the display mode to switch to
  // when it is one of the display's own other than the desktop's; 0: the backend's choice.
  int width = 0;
  int height = 0;
  bool operator==(const WindowMode&) const = default;
};

// What became of a screenshot asked for: the file written, or why none was.
struct ScreenshotResult {
  std::string path;
  std::string error;
};

class Device {
 public:
  DeviceFacts facts;

  // Screen resolution currently in use (the backend applies requests).
  int width() const { return width_; }
  int height() const { return height_; }
  bool fullScreen() const { return fullScreen_; }
  void setResolution(int w, int h, bool fullScreen);
  // Negative: never sleep.
  int sleepTimeout() const { return sleepTimeout_; }
  void setSleepTimeout(int seconds) { sleepTimeout_ = seconds; }

  // Opens a link through the backend; every link is also recorded.
  void openLink(const std::string& url);
  const std::vector<std::string>& linksOpened() const { return links_; }

  // The desktop window. setWindow hands a changed mode to the backend at once.
  const WindowMode& window() const { return window_; }
  void setWindow(const WindowMode& mode);
  // The display's full-screen sizes (largest first) and its refresh rate, as the backend
  // found them; before it did, the facts' screen size alone.
  std::vector<DisplayMode> displayModes() const;
  int displayRate() const { return displayRate_; }
  void setDisplay(std::vector<DisplayMode> modes, int refreshRate);
  // The window's frame cap in frames per second, 0 for none (the display's rate resolved).
  int frameCapFps() const;

  // A picture of the next frame drawn, into the player's pictures folder. The backend
  // takes the request when it shows that frame and reports back; the result is handed
  // out once.
  void requestScreenshot() { screenshotWanted_ = true; }
  bool takeScreenshotRequest();
  void reportScreenshot(ScreenshotResult result) { screenshotDone_ = std::move(result); }
  std::optional<ScreenshotResult> takeScreenshotResult();

  // Backend hooks.
  std::function<void(const std::string&)> onOpenLink;
  std::function<void(int, int, bool)> onResolution;
  std::function<void(const WindowMode&)> onWindow;

 private:
  int width_ = 1280;
  int height_ = 720;
  bool fullScreen_ = false;
  int sleepTimeout_ = -2;  // system setting
  std::vector<std::string> links_;
  WindowMode window_;
  std::vector<DisplayMode> displayModes_;
  int displayRate_ = 60;
  bool screenshotWanted_ = false;
  std::optional<ScreenshotResult> screenshotDone_;
};

}  // namespace engine
