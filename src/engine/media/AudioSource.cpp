#include "engine/media/AudioSource.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/media/AudioDevice.h"

namespace picturn {

PICTURN_REGISTER(AudioSource)

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("category", &AudioSource::category)
      .Field("voice", &AudioSource::voice)
      .Property("isPlaying", &AudioSource::isPlaying, &AudioSource::SetPlaying)
      .Property("audible", &AudioSource::audible, &AudioSource::SetAudible)
      .Property("heardVolume", &AudioSource::heardVolume, &AudioSource::SetHeardVolume)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop);
}

// The device outlives every scene object, so the channel can go back here.
AudioSource::~AudioSource() {
  if (device_ && channel_ >= 0) device_->ReleaseChannel(channel_);
}

bool AudioSource::EnsureChannel() {
  if (channel_ >= 0) return true;
  if (!device_) device_ = &gameObject().world().Get<AudioDevice>();
  channel_ = device_->AcquireChannel();
  return channel_ >= 0;
}

void AudioSource::Play() {
  if (!EnsureChannel()) return;
  waitingFor_.reset();
  if (clip && clip->onItsWay()) {
    // What played before stops, as for any new clip; this one plays once it is here.
    device_->Stop(channel_);
    waitingFor_ = clip;
    return;
  }
  appliedVolume_ = EffectiveVolume();
  device_->Play(channel_, clip, loop, appliedVolume_, voice);
}

void AudioSource::Stop() {
  waitingFor_.reset();
  if (device_) device_->Stop(channel_);
}

bool AudioSource::isPlaying() const { return device_ && device_->IsPlaying(channel_); }

bool AudioSource::audible() const { return isPlaying() && EffectiveVolume() > 0.0f; }

float AudioSource::heardVolume() const { return audible() ? device_->HeardVolume(channel_) : 0.0f; }

float AudioSource::EffectiveVolume() const {
  if (mute || (device_ && device_->CategoryMuted(category))) return 0.0f;
  return volume;
}

void AudioSource::SetPlaying(bool playing) {
  // Scene loading and cloning set fields before the source is live: a copy
  // of a playing source does not start by itself.
  if (!isActiveAndEnabled()) return;
  if (playing) Play();
  else Stop();
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
  if (waitingFor_ && waitingFor_ == clip && !clip->onItsWay()) Play();
  if (channel_ >= 0 && EffectiveVolume() != appliedVolume_) {
    appliedVolume_ = EffectiveVolume();
    device_->SetVolume(channel_, appliedVolume_);
  }
}

void AudioSource::OnApplicationPause(bool paused) {
  if (device_) device_->Pause(channel_, paused);
}

}  // namespace picturn
