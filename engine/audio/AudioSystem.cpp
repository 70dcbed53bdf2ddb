#include "engine/audio/AudioSystem.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace engine {

AudioSystem::AudioSystem(Application& app, std::unique_ptr<AudioOutput> output, int sampleRate, int channels)
    : app_(app), mixer_(sampleRate, channels) {
    Mixer::SetActive(&mixer_);
    mixer_.SetOutput(std::move(output));
    // The end of the frame, after every Update, LateUpdate and end-of-frame routine had its chance
    // to start or steer a sound.
    systemId_ = app_.AddSystem(FramePhase::EndOfFrame, [this] { Step(Time::unscaledDeltaTime()); }, system_order::kAudio);
}

AudioSystem::~AudioSystem() {
    app_.RemoveSystem(systemId_);
    if (Mixer::Active() == &mixer_) Mixer::SetActive(nullptr);
}

void AudioSystem::Step(double unscaledDeltaTime) {
    mixer_.SyncSources();
    mixer_.Advance(unscaledDeltaTime);
}

}  // namespace engine
