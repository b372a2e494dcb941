#pragma once
// Facts about the device the game runs on, and the few things it asks of it (screen
// resolution, sleep time-out, opening an external link).
#include <functional>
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

  // Backend hooks.
  std::function<void(const std::string&)> onOpenLink;
  std::function<void(int, int, bool)> onResolution;

 private:
  int width_ = 1280;
  int height_ = 720;
  bool fullScreen_ = false;
  int sleepTimeout_ = -2;  // system setting
  std::vector<std::string> links_;
};

}  // namespace engine
