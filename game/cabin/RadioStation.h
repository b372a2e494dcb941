#pragma once
// One station of the in-car radio: a child of the station set with this component and
// an audio source. It owns the internet-radio stream while the station is selected and
// switched on; the stream connects, buffers and decodes on its own thread, and this side
// only starts, stops and polls it from the main thread.
//
// The poll methods are virtual so tests can stand in a station with scripted audio.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/radio/radio_stream.h"

namespace engine {
class AudioSource;
}

namespace game {

class RadioStation : public engine::Behaviour {
 public:
  std::string StationName;  // shown on the dashboard; "" shows the object's name
  std::string StreamURL;    // http:// or https:// MP3 stream
  std::string Format = "mp3";
  engine::RadioStreamOptions StreamOptions;
  // The station's output volume; the audio source on this object when not set.
  engine::Ref<engine::AudioSource> Output;

  // Starts connecting (returns at once); a station already streaming carries on.
  virtual void Play();
  // Ends the stream and its output.
  virtual void Stop();
  // Decoded audio of this station is being heard right now.
  virtual bool isAudioPlaying() const;
  // Bytes received for this station object over all its plays.
  virtual uint64_t totalDataSize() const;
  // Songs the current stream announced, oldest first; the last one is on air.
  virtual std::vector<engine::RadioTrack> playedRecords() const;

  std::string displayName() const;
  bool streaming() const { return stream_ != nullptr; }
  const std::shared_ptr<engine::RadioStream>& stream() const { return stream_; }
  engine::AudioSource* output() const;

  void onStart() override;
  void onFrame() override;
  // A hidden or removed station falls silent.
  void onDisabled() override;
  void onDestroyed() override;

 private:
  void syncVolume();

  std::shared_ptr<engine::RadioStream> stream_;
  uint64_t earlierBytes_ = 0;  // from plays already stopped
};

}  // namespace game
