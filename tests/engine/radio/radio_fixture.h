#pragma once
// Test helpers for the radio: the committed test tones, ICY metadata blocks, an
// endless ICY body generator and a pitch estimate for decoded audio.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/wait.h"

namespace radio_test {

// The MP3 tones under tests/engine/radio/data (made by make_tones.sh): 2 s each,
// 440 Hz left and 660 Hz right in stereo, 440 Hz in mono.
inline std::string tone(const std::string& name) {
  std::ifstream in(std::string(KORVANTA_SOURCE_DIR) + "/tests/engine/radio/data/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One metadata block as a server sends it: length byte, text, NUL padding.
inline std::string icyBlock(const std::string& text) {
  size_t units = std::min<size_t>((text.size() + 15) / 16, 255);
  std::string block(1, static_cast<char>(units));
  block += text.substr(0, units * 16);
  block.resize(1 + units * 16, '\0');
  return block;
}

inline std::string titleBlock(const std::string& title) { return icyBlock("StreamTitle='" + title + "';"); }

// An ICY body: `audio` repeated (or once, if !loop), with the block from
// `metadata(n)` after every metaInt audio bytes (n counts blocks from 0). The wire
// bytes come out in chunks of any size.
class IcyBody {
 public:
  IcyBody(std::string audio, size_t metaInt, std::function<std::string(size_t)> metadata, bool loop = true)
      : audio_(std::move(audio)), metaInt_(metaInt), metadata_(std::move(metadata)), loop_(loop) {}

  // "" once a non-looping body is used up.
  std::string next(size_t bytes) {
    while (wire_.size() < bytes && !ended_) produce();
    std::string out = wire_.substr(0, bytes);
    wire_.erase(0, out.size());
    return out;
  }

 private:
  void produce() {
    if (pos_ == audio_.size()) {
      if (!loop_) {
        ended_ = true;
        return;
      }
      pos_ = 0;
    }
    size_t room = metaInt_ ? metaInt_ - sinceBlock_ : audio_.size();
    size_t n = std::min(room, audio_.size() - pos_);
    wire_.append(audio_, pos_, n);
    pos_ += n;
    sinceBlock_ += n;
    if (metaInt_ && sinceBlock_ == metaInt_) {
      wire_ += metadata_ ? metadata_(blocks_) : std::string(1, '\0');
      ++blocks_;
      sinceBlock_ = 0;
    }
  }

  std::string audio_;
  size_t metaInt_;
  std::function<std::string(size_t)> metadata_;
  bool loop_;
  bool ended_ = false;
  size_t pos_ = 0;
  size_t sinceBlock_ = 0;
  size_t blocks_ = 0;
  std::string wire_;
};

// Frequency of one channel of interleaved stereo: the typical spacing of its upward zero
// crossings, so the short silences where a looped tone joins itself don't count. 0 when
// there are too few crossings to tell.
inline double pitchHz(const std::vector<float>& stereo, int channel, int rate) {
  std::vector<size_t> gaps;
  size_t last = 0;
  bool seen = false;
  for (size_t i = 1; i < stereo.size() / 2; ++i) {
    if (stereo[(i - 1) * 2 + channel] < 0.f && stereo[i * 2 + channel] >= 0.f) {
      if (seen) gaps.push_back(i - last);
      last = i;
      seen = true;
    }
  }
  if (gaps.size() < 20) return 0.0;
  // Whole-sample spacings jitter by one around the true period: average the middle half.
  std::sort(gaps.begin(), gaps.end());
  double sum = 0;
  size_t from = gaps.size() / 4, to = gaps.size() - gaps.size() / 4;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(gaps[i]);
  return rate / (sum / static_cast<double>(to - from));
}

inline float peak(const std::vector<float>& stereo, int channel) {
  float p = 0.f;
  for (size_t i = channel; i < stereo.size(); i += 2) p = std::max(p, std::abs(stereo[i]));
  return p;
}

// Polls like the game's main thread; false when the bound is hit.
template <class Pred>
bool eventually(Pred pred, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
  return test_support::waitUntil(pred, bound);
}

}  // namespace radio_test
