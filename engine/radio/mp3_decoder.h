#pragma once
// MPEG audio decoding with libmpg123 in feed mode: compressed bytes go in as they
// arrive, float samples come out at the stream's own rate and channel count. The
// caller feeds only what it wants decoded next, so the decoder never holds much.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct mpg123_handle_struct;

namespace engine {

class Mp3Decoder {
 public:
  Mp3Decoder();
  ~Mp3Decoder();
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  bool ok() const { return handle_ != nullptr; }
  void feed(std::string_view bytes);

  enum class Result {
    Audio,      // `out` holds samples (interleaved, channels())
    NeedMore,   // feed more input
    NewFormat,  // rate() / channels() changed; samples after this use the new format
    Error,      // undecodable input; error() says why, restart() to go on
  };
  // Replaces `out` with at most maxFrames decoded frames.
  Result decode(std::vector<float>& out, size_t maxFrames);

  int rate() const { return rate_; }
  int channels() const { return channels_; }
  const std::string& error() const { return error_; }

  // A fresh decoder: drops buffered input and the format (used after an error).
  void restart();

 private:
  void open();
  mpg123_handle_struct* handle_ = nullptr;
  bool floatOutput_ = true;  // else 16-bit, converted here
  int rate_ = 0;
  int channels_ = 0;
  std::string error_;
  std::vector<unsigned char> raw_;
};

}  // namespace engine
