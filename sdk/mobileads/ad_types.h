#pragma once
// Values of the first ad network's stand-in SDK: requests, errors, paid values, rewards,
// initialisation status, request configuration, app state, banner sizes and positions.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Device;
}

namespace sdk::mobileads {

// A request for an ad. The game sends a plain one; nothing in it changes the answer.
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

// Error codes of load and show errors.
enum ErrorCode : int {
  kInternalError = 0,
  kInvalidRequest = 1,  // empty or unknown unit, unit of another format
  kNetworkError = 2,
  kNoFill = 3,
  kAdReused = 4,          // show: the ad was shown before
  kAdNotReady = 5,        // show: expired
  kAnotherAdShowing = 6,  // show: the screen is taken
};

struct AdError {
  int code = kInternalError;
  std::string domain = "sdk.mobileads";
  std::string message;
  std::string toString() const;  // "Code: <code>, Domain: <domain>, Message: <message>"
};
using LoadAdError = AdError;

enum class Precision { Unknown, Estimated, PublisherProvided, Precise };

// A paid event: value in millionths of the currency, as the network reports it.
struct AdValue {
  Precision precision = Precision::Estimated;
  int64_t value = 0;
  std::string currencyCode;
};

struct Reward {
  std::string type;
  double amount = 0;
};

struct AdapterStatus {
  enum class State { NotReady, Ready };
  State state = State::NotReady;
  std::string description;
  int latencyMillis = 0;
};

struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;  // adapter name -> status
};

enum class TagForChildDirectedTreatment { Unspecified, True, False };
enum class TagForUnderAgeOfConsent { Unspecified, True, False };

struct RequestConfiguration {
  TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
  TagForUnderAgeOfConsent tagForUnderAgeOfConsent = TagForUnderAgeOfConsent::Unspecified;
  std::string maxAdContentRating;
  // Devices that get test ads. Recorded; the stand-in fills the same way on any device.
  std::vector<std::string> testDeviceIds;
};

enum class AppState { Foreground, Background };
const char* toString(AppState state);  // "Foreground", "Background"

enum class ScreenOrientation { Portrait, Landscape };

// Sizes in density-independent units (dp: pixels * 160 / dpi).
class AdSize {
 public:
  static constexpr int kFullWidth = -1;
  enum class Orientation { Current, Portrait, Landscape };

  constexpr AdSize(int width, int height) : width_(width), height_(height) {}

  static constexpr AdSize banner() { return {320, 50}; }
  static constexpr AdSize largeBanner() { return {320, 100}; }
  static constexpr AdSize mediumRectangle() { return {300, 250}; }
  static constexpr AdSize fullBanner() { return {468, 60}; }
  static constexpr AdSize leaderboard() { return {728, 90}; }
  // Anchored adaptive banner: the given width (kFullWidth: the screen's) and a height
  // the network picks for the orientation: 15% of the screen's height in dp in that
  // orientation, kept within 50..90.
  static AdSize anchoredAdaptive(Orientation orientation, int width = kFullWidth);
  static AdSize currentOrientationAnchoredAdaptive(int width = kFullWidth) {
    return anchoredAdaptive(Orientation::Current, width);
  }

  int width() const { return width_; }    // kFullWidth for a full-width adaptive size
  int height() const { return height_; }  // 0 for an adaptive size until resolved
  bool isAdaptive() const { return adaptive_; }
  Orientation orientation() const { return orientation_; }

  struct Dp {
    int width = 0, height = 0;
  };
  // The size on this device's screen.
  Dp resolve(const engine::Device& device) const;

  bool operator==(const AdSize&) const = default;

 private:
  int width_ = 0, height_ = 0;
  bool adaptive_ = false;
  Orientation orientation_ = Orientation::Current;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };

}  // namespace sdk::mobileads
