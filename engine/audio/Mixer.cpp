/*
 * Sums the listed voices into a block, applies the master volume and limits the result. Both
 * driving modes meet in Mix: a callback calls it directly, while Advance turns elapsed seconds
 * into whole frames and calls it block by block for the output. A voice stays listed until Mix
 * finds it no longer playing, so stopping one takes it off the list at the next block.
 */
#include "engine/audio/Mixer.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::atomic<Mixer*> activeMixer{nullptr};

// Blocks of this many frames keep Advance's scratch buffer small after a long frame.
constexpr std::size_t kBlockFrames = 4096;

}  // namespace

Mixer::Mixer(int sampleRate, int channels)
    : sampleRate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate), channels_(channels == 1 ? 1 : 2) {
    Mixer* expected = nullptr;
    activeMixer.compare_exchange_strong(expected, this);
}

Mixer::~Mixer() {
    Mixer* expected = this;
    // Clears the active slot only if this mixer holds it, leaving another active mixer in place.
    activeMixer.compare_exchange_strong(expected, nullptr);
    std::lock_guard lock(listMutex_);
    // Sources may still hold these voices; with the flag left set, another mixer's AddVoice would
    // ignore them.
    for (auto& voice : voices_) voice->inMixer = false;
}

Mixer* Mixer::Active() { return activeMixer.load(); }

void Mixer::SetActive(Mixer* mixer) { activeMixer.store(mixer); }

void Mixer::SetOutput(std::unique_ptr<AudioOutput> output) {
    output_ = std::move(output);
    if (output_) output_->Open(sampleRate_, channels_);
}

void Mixer::AddVoice(const std::shared_ptr<AudioVoice>& voice) {
    if (!voice) return;
    std::lock_guard lock(listMutex_);
    // A voice stopped and restarted between blocks is still listed; a second entry would mix it
    // twice and advance it at double speed.
    if (voice->inMixer) return;
    voice->inMixer = true;
    voices_.push_back(voice);
}

float Mixer::Limit(float sample) {
    const float magnitude = std::fabs(sample);
    if (magnitude <= kLimiterKnee) return sample;
    // NaN fails the comparison above and so gets here, where it becomes silence.
    if (std::isnan(sample)) return 0.0f;
    const float headroom = 1.0f - kLimiterKnee;
    // The curve leaves the knee with slope 1, so it joins the straight part without a corner. An
    // input of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.952.
    const float limited = kLimiterKnee + headroom * std::tanh((magnitude - kLimiterKnee) / headroom);
    // tanh rounds to exactly 1 in float for very loud input; stay strictly inside the range.
    return std::copysign(std::min(limited, kLimiterCeiling), sample);
}

void Mixer::Mix(float* out, std::size_t frames) {
    const std::size_t count = frames * static_cast<std::size_t>(channels_);
    // Voices add to the buffer, so it has to start at zero.
    std::fill(out, out + count, 0.0f);
    {
        std::lock_guard lock(listMutex_);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < voices_.size(); ++i) {
            auto& voice = voices_[i];
            // Voices render in pieces that fit an int; blocks are never that large in practice.
            bool playing = true;
            for (std::size_t done = 0; done < frames && playing;) {
                const auto piece = static_cast<int>(std::min<std::size_t>(frames - done, 1u << 20));
                playing = voice->MixInto(out + done * static_cast<std::size_t>(channels_), piece, channels_,
                                         sampleRate_);
                done += static_cast<std::size_t>(piece);
            }
            if (playing) {
                // Playing voices move down over finished ones, keeping their order, and the resize
                // drops the leftover slots.
                voices_[kept++] = std::move(voice);
            } else {
                voice->inMixer = false;
            }
        }
        voices_.resize(kept);
    }
    const float master = masterVolume_.load();
    for (std::size_t i = 0; i < count; ++i) out[i] = Limit(out[i] * master);
    framesMixed_ += frames;
}

std::size_t Mixer::Advance(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0 || !output_) return 0;
    pendingFrames_ += seconds * sampleRate_;
    // The fraction waits for the next call: 0.0167 s at 48000 Hz is 801.6 frames, so 801 are
    // rendered and 0.6 carries over.
    const auto frames = static_cast<std::size_t>(std::floor(pendingFrames_));
    pendingFrames_ -= static_cast<double>(frames);
    scratch_.resize(std::min(frames, kBlockFrames) * static_cast<std::size_t>(channels_));
    for (std::size_t done = 0; done < frames;) {
        const std::size_t block = std::min(frames - done, kBlockFrames);
        Mix(scratch_.data(), block);
        output_->Write(scratch_.data(), block);
        done += block;
    }
    return frames;
}

void Mixer::SyncSources() {
    const AudioListener* listener = AudioListener::Current();
    for (AudioSource* source : AudioSource::All()) {
        if (source->IsLive()) source->SyncVoices(listener);
    }
}

std::size_t Mixer::VoiceCount() const {
    std::lock_guard lock(listMutex_);
    return voices_.size();
}

void Mixer::SetMasterVolume(float volume) {
    masterVolume_ = std::isfinite(volume) ? std::max(volume, 0.0f) : 1.0f;
}

}  // namespace engine
