#include "engine/radio/mp3_decoder.h"

#include <mpg123.h>

#include <cstdint>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

void initOnce() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

Mp3Decoder::Mp3Decoder() {
  initOnce();
  open();
}

Mp3Decoder::~Mp3Decoder() {
  if (handle_) {
    mpg123_close(handle_);
    mpg123_delete(handle_);
  }
}

void Mp3Decoder::open() {
  int err = MPG123_OK;
  handle_ = mpg123_new(nullptr, &err);
  if (!handle_) {
    error_ = std::string("decoder: ") + mpg123_plain_strerror(err);
    return;
  }
  // Garbage on the wire must not print to the console.
  mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // A live stream is joined mid-frame and may carry junk between frames.
  mpg123_param(handle_, MPG123_RESYNC_LIMIT, 16384, 0.0);
  // Any rate, mono or stereo; floats when this build of the library can.
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  mpg123_format_none(handle_);
  floatOutput_ = true;
  for (size_t i = 0; i < count; ++i) {
    if (mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK) {
      floatOutput_ = false;
      break;
    }
  }
  if (!floatOutput_) {
    mpg123_format_none(handle_);
    for (size_t i = 0; i < count; ++i) {
      mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
  }
  if (mpg123_open_feed(handle_) != MPG123_OK) {
    error_ = std::string("decoder: ") + mpg123_strerror(handle_);
    mpg123_delete(handle_);
    handle_ = nullptr;
  }
}

void Mp3Decoder::restart() {
  if (handle_) {
    mpg123_close(handle_);
    mpg123_delete(handle_);
    handle_ = nullptr;
  }
  rate_ = channels_ = 0;
  open();
}

void Mp3Decoder::feed(std::string_view bytes) {
  if (!handle_ || bytes.empty()) return;
  if (mpg123_feed(handle_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != MPG123_OK) {
    error_ = std::string("decoder: ") + mpg123_strerror(handle_);
  }
}

Mp3Decoder::Result Mp3Decoder::decode(std::vector<float>& out, size_t maxFrames) {
  out.clear();
  if (!handle_) return Result::Error;
  // Whole frames only, so a read never splits one (two channels until the format is known).
  const size_t sampleBytes = floatOutput_ ? sizeof(float) : sizeof(int16_t);
  raw_.resize(maxFrames * static_cast<size_t>(channels_ > 0 ? channels_ : 2) * sampleBytes);
  size_t done = 0;
  int r = mpg123_read(handle_, raw_.data(), raw_.size(), &done);
  if (done > 0) {
    size_t samples = done / sampleBytes;
    out.resize(samples);
    if (floatOutput_) {
      std::memcpy(out.data(), raw_.data(), samples * sizeof(float));
    } else {
      for (size_t i = 0; i < samples; ++i) {
        int16_t s;
        std::memcpy(&s, &raw_[i * sizeof s], sizeof s);
        out[i] = static_cast<float>(s) / 32768.f;
      }
    }
  }
  if (r == MPG123_NEW_FORMAT) {
    // The library hands out no samples with this message; the new format applies
    // from the next call on.
    out.clear();
    long rate = 0;
    int channels = 0, encoding = 0;
    mpg123_getformat(handle_, &rate, &channels, &encoding);
    rate_ = static_cast<int>(rate);
    channels_ = channels;
    return Result::NewFormat;
  }
  if (!out.empty()) return Result::Audio;
  if (r == MPG123_OK) return Result::Audio;  // nothing this time, but no trouble
  if (r == MPG123_NEED_MORE) return Result::NeedMore;
  error_ = std::string("decoder: ") + mpg123_strerror(handle_);
  return Result::Error;
}

}  // namespace engine
