#pragma once
// One internet-radio station being played: an HTTP(S) MP3 stream (Shoutcast / Icecast,
// "ICY 200 OK" or plain HTTP replies) fetched, demuxed and decoded on a worker thread
// of its own, into a small ring of decoded stereo audio at a fixed output rate.
//
// Threads: construct, poll and stop from the game's main thread; readAudio() may be
// called from the audio device's thread. Nothing here blocks the caller for long: the
// constructor returns at once, stop() joins the worker within a poll tick, or (when the
// worker is stuck in the network, e.g. a name lookup that never answers) leaves it to end
// on its own after a few milliseconds.
//
// Output: the audio backend installs a RadioOutput; every stream is announced to it as it
// starts and stops, with a RadioAudio handle its mixer pulls PCM from on the audio thread.
// Headless runs (and windows without a sound device) have one too, which pulls at real
// pace (platform/headless/headless_audio.h), so audioPlaying() means the same everywhere.
// With no output at all nothing is pulled: the stream holds its buffer full.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/radio/icy_metadata.h"

namespace engine {

// A song announced by the stream (its ICY StreamTitle).
struct RadioTrack {
  std::string title;
  double startedAt = 0.0;  // when the title arrived, in seconds since the stream started
};

struct RadioStreamOptions {
  int outputRate = 0;          // readAudio() rate, two channels; 0: the output's, else 44100
  double bufferSeconds = 3.0;  // decoded audio held ahead of the output, at most
  double startSeconds = 0.5;   // decoded audio needed before output (re)starts
  long connectTimeoutMs = 10000;
  long responseTimeoutMs = 10000;           // from start until the response headers are in
  long stallMs = 1000;                      // while waiting for audio: no byte this long = Stalled
  long giveUpMs = 30000;                    // no byte this long = Failed
  size_t maxUndecodableBytes = 256 * 1024;  // audio bytes in a row that decode to nothing = Failed
  bool verifyTls = true;
  IcyCharset titleCharset = IcyCharset::Latin1;  // how titles that are not UTF-8 read
};

class RadioAudio;

class RadioStream {
 public:
  enum class State {
    Connecting,  // no response yet
    Buffering,   // response in, decoding up to startSeconds of audio
    Playing,     // decoded audio is being output
    Stalled,     // waiting for audio and the server has gone quiet
    Failed,      // gave up or the stream ended; error() says why
    Stopped,     // stop() was called
  };

  // Starts connecting at once on the worker thread. Only http:// and https:// work;
  // anything else fails at once.
  explicit RadioStream(std::string url, RadioStreamOptions options = {});
  ~RadioStream();  // stop()
  RadioStream(const RadioStream&) = delete;
  RadioStream& operator=(const RadioStream&) = delete;

  // Ends the transfer and the output and lets the worker go (joined when it is quick).
  // Idempotent; main thread.
  void stop();

  const std::string& url() const;
  State state() const;
  std::string error() const;  // why it failed; "" if it never did (kept after stop())

  // True only while decoded audio of this station is being output.
  bool audioPlaying() const;

  // Every byte received for this station: response headers, audio and metadata.
  uint64_t bytesReceived() const;

  // Songs announced so far, oldest first (the most recent 200); the last one is the
  // current song. A title is recorded when it differs from the previous one.
  std::vector<RadioTrack> tracks() const;
  std::string currentTitle() const;  // "" before the first title

  void setVolume(float volume);  // clamped to 0..1 (NaN reads as 0)
  float volume() const;

  int outputRate() const;
  double bufferedSeconds() const;  // decoded audio waiting to be output

  // Fills `frames` interleaved stereo frames at outputRate(), scaled by volume();
  // silence where no audio is ready. Returns how many frames carry stream audio.
  // Safe from the audio thread.
  size_t readAudio(float* interleavedStereo, size_t frames);

  // The handle a mixer pulls from; it stays valid (and silent) after the stream is gone.
  std::shared_ptr<RadioAudio> audio() const { return audio_; }

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
  std::shared_ptr<RadioAudio> audio_;
};

// A stream's decoded audio as the mixer sees it. Shared, so the audio thread may keep it
// a little after the stream was stopped or destroyed: it then reads silence.
class RadioAudio {
 public:
  explicit RadioAudio(std::shared_ptr<RadioStream::Impl> impl) : impl_(std::move(impl)) {}
  // Same as RadioStream::readAudio.
  size_t readAudio(float* interleavedStereo, size_t frames);
  int outputRate() const;

 private:
  std::shared_ptr<RadioStream::Impl> impl_;
};

// Implemented by the audio backend to mix the radio. Called on the main thread.
class RadioOutput {
 public:
  virtual ~RadioOutput() = default;
  virtual int sampleRate() const = 0;  // what streams started from now on decode to
  virtual void streamStarted(std::shared_ptr<RadioAudio> audio) = 0;
  virtual void streamStopped(const RadioAudio* audio) = 0;
};

// Installs the output (nullptr: none). Main thread; streams
// already running stay with the output they started on, so set it before any starts.
void setRadioOutput(RadioOutput* output);
RadioOutput* radioOutput();

const char* radioStateName(RadioStream::State state);

}  // namespace engine
