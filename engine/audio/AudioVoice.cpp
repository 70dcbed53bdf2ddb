/*
 * Renders one clip through a fractional read position, adding the result to the mixer's block.
 * Start, Stop, SetParams and SetTime change the state under the mutex, and MixInto holds the same
 * mutex for its whole block, so a change lands between blocks. Level and brightness leave through
 * atomics, so reading them never waits for a render.
 */
#include "engine/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Resampler.h"

namespace engine {
namespace {

// MixInto relies on this: a finite, positive pitch means the position always moves forward. A
// non-finite pitch becomes 1 and a non-finite gain becomes silence; gains have no upper limit.
AudioVoice::Params Clamped(AudioVoice::Params p) {
    p.pitch = std::isfinite(p.pitch) ? std::clamp(p.pitch, AudioVoice::kMinPitch, AudioVoice::kMaxPitch) : 1.0f;
    p.gainLeft = std::isfinite(p.gainLeft) ? std::max(p.gainLeft, 0.0f) : 0.0f;
    p.gainRight = std::isfinite(p.gainRight) ? std::max(p.gainRight, 0.0f) : 0.0f;
    return p;
}

}  // namespace

void AudioVoice::Start(std::shared_ptr<const AudioClip> clip, const Params& params) {
    std::shared_ptr<const AudioClip> old;
    {
        std::lock_guard lock(mutex_);
        old = std::move(clip_);
        clip_ = std::move(clip);
        params_ = Clamped(params);
        position_ = 0.0;
        // Jumping straight to the target gains stops a reused voice from fading in from its
        // previous clip's level.
        currentLeft_ = params_.gainLeft;
        currentRight_ = params_.gainRight;
        // An empty clip never counts as playing, so MixInto can take remainders by the clip length
        // without dividing by zero.
        playing_ = clip_ && clip_->samples() > 0;
    }
    // `old` may be the last owner of a large clip: it is freed here, outside the lock.
}

void AudioVoice::Stop() {
    std::lock_guard lock(mutex_);
    playing_ = false;
    position_ = 0.0;
    envelope_ = 0.0f;
    level_.store(0.0f, std::memory_order_relaxed);
    brightness_.store(0.0f, std::memory_order_relaxed);
}

void AudioVoice::SetParams(const Params& params) {
    std::lock_guard lock(mutex_);
    params_ = Clamped(params);
}

bool AudioVoice::IsPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

double AudioVoice::Time() const {
    std::lock_guard lock(mutex_);
    if (!playing_ || !clip_) return 0.0;
    return position_ / clip_->frequency();
}

void AudioVoice::SetTime(double seconds) {
    std::lock_guard lock(mutex_);
    if (!clip_ || !std::isfinite(seconds)) return;
    // The end itself is allowed: from there the next block renders one frame, then the voice stops
    // or wraps.
    position_ = std::clamp(seconds * clip_->frequency(), 0.0, static_cast<double>(clip_->samples()));
}

bool AudioVoice::MixInto(float* out, int frames, int outChannels, int outRate) {
    std::lock_guard lock(mutex_);
    if (!playing_ || !clip_) {
        envelope_ = 0.0f;
        level_.store(0.0f, std::memory_order_relaxed);
        brightness_.store(0.0f, std::memory_order_relaxed);
        return false;
    }
    const AudioClip& clip = *clip_;
    const int length = clip.samples();
    const int clipChannels = clip.channels();
    // Clip frames per output frame: a 44100 Hz clip at pitch 1.5 into 48000 Hz output advances
    // 1.378125 each time.
    const double step = static_cast<double>(params_.pitch) * clip.frequency() / outRate;
    const bool loop = params_.loop;
    const float rampLeft = (params_.gainLeft - currentLeft_) / static_cast<float>(std::max(frames, 1));
    const float rampRight = (params_.gainRight - currentRight_) / static_cast<float>(std::max(frames, 1));

    // The level follower: fast attack, slower release, per output frame.
    const float attack = 1.0f - std::exp(-1.0f / (0.005f * static_cast<float>(outRate)));
    const float release = 1.0f - std::exp(-1.0f / (0.06f * static_cast<float>(outRate)));
    int crossings = 0;
    int rendered = 0;

    auto at = [&](int frame, int channel) {
        // The second remainder handles negative frames: with length 100, frame -1 reads 99 and
        // frame 101 reads 1, so interpolation runs smoothly across the seam. Without looping,
        // frames outside the clip read as 0.
        if (loop) frame = ((frame % length) + length) % length;
        return clip.Sample(frame, channel);
    };
    auto sampleAt = [&](int channel, int index, float t) {
        return Resampler::Cubic(at(index - 1, channel), at(index, channel), at(index + 1, channel), at(index + 2, channel), t);
    };

    for (int i = 0; i < frames; ++i) {
        const int index = static_cast<int>(position_);
        const auto t = static_cast<float>(position_ - index);
        float left = sampleAt(0, index, t);
        float right = clipChannels == 2 ? sampleAt(1, index, t) : left;
        currentLeft_ += rampLeft;
        currentRight_ += rampRight;
        float* frame = out + static_cast<std::size_t>(i) * static_cast<std::size_t>(outChannels);
        const float mono = 0.5f * (left * currentLeft_ + right * currentRight_);
        if (outChannels == 2) {
            // Added rather than assigned, since other voices share the block; the caller has to
            // clear it first.
            frame[0] += left * currentLeft_;
            frame[1] += right * currentRight_;
        } else {
            frame[0] += mono;
        }
        // A single non-finite sample would otherwise stay in the envelope for good.
        const float magnitude = std::isfinite(mono) ? std::min(std::fabs(mono), 1.0f) : 0.0f;
        envelope_ += (magnitude - envelope_) * (magnitude > envelope_ ? attack : release);
        if ((mono >= 0.0f) != (lastMono_ >= 0.0f)) ++crossings;
        // Kept between blocks, so a sign change exactly at a block boundary is counted too.
        lastMono_ = mono;
        ++rendered;
        position_ += step;
        if (position_ >= length) {
            if (!loop) {
                playing_ = false;
                position_ = 0.0;
                // The rest of the block gets nothing from this voice.
                break;
            }
            // Keeping the fraction avoids a timing jump at the loop point: 101.25 in a 100-frame
            // clip becomes 1.25. It also copes with a step longer than the clip.
            position_ = std::fmod(position_, static_cast<double>(length));
        }
    }
    // Landing exactly on the targets discards rounding left by the ramp, and completes it when the
    // clip ended early.
    currentLeft_ = params_.gainLeft;
    currentRight_ = params_.gainRight;
    if (!playing_) envelope_ = 0.0f;
    level_.store(envelope_, std::memory_order_relaxed);
    // Two crossings make one cycle: 20 crossings in 480 frames at 48000 Hz give 1000.
    brightness_.store(playing_ && rendered > 0 ? static_cast<float>(crossings) * static_cast<float>(outRate) /
                                                     (2.0f * static_cast<float>(rendered))
                                               : 0.0f,
                      std::memory_order_relaxed);
    return playing_;
}

}  // namespace engine
