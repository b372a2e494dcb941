/*
 * Wraps one stream at a time: Play creates it, the poll methods read it, and Stop ends it and lets
 * it go. Without a stream the polls report silence, no songs and the bytes of earlier plays. The
 * audio source serves as the volume control, copied to the stream at Play and again each frame.
 */
#include "game/cabin/RadioStation.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"

namespace game {

std::string RadioStation::displayName() const { return StationName.empty() ? object().name() : StationName; }

engine::AudioSource* RadioStation::output() const {
  if (auto* a = Output.get()) return a;
  return object().get<engine::AudioSource>();
}

void RadioStation::onStart() {
  if (!Output) Output = object().get<engine::AudioSource>();
}

void RadioStation::Play() {
  if (stream_) {
    auto s = stream_->state();
    if (s != engine::RadioStream::State::Failed && s != engine::RadioStream::State::Stopped) return;
    Stop();  // a dead stream is dialled again
  }
  stream_ = std::make_shared<engine::RadioStream>(StreamURL, StreamOptions);
  syncVolume();
}

void RadioStation::Stop() {
  if (!stream_) return;
  stream_->stop();
  // The count moves over before the stream is released, so totalDataSize does not fall back when a
  // play ends.
  earlierBytes_ += stream_->bytesReceived();
  stream_.reset();
}

bool RadioStation::isAudioPlaying() const { return stream_ && stream_->audioPlaying(); }

uint64_t RadioStation::totalDataSize() const { return earlierBytes_ + (stream_ ? stream_->bytesReceived() : 0); }

std::vector<engine::RadioTrack> RadioStation::playedRecords() const {
  return stream_ ? stream_->tracks() : std::vector<engine::RadioTrack>{};
}

void RadioStation::syncVolume() {
  if (!stream_) return;
  if (engine::AudioSource* a = output()) stream_->setVolume(a->mute ? 0.f : a->volume());
}

void RadioStation::onFrame() { syncVolume(); }

void RadioStation::onDisabled() { Stop(); }

// If the station was already stopped, Stop finds no stream and does nothing.
void RadioStation::onDestroyed() { Stop(); }

}  // namespace game
