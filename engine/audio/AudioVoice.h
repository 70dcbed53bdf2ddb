#pragma once
// The playback state of one clip being played: its position, pitch, gains and loop flag, shared
// between the main thread (which starts, stops and steers it) and the mixer (which advances it,
// possibly on the audio device's thread). A small mutex guards the state; the mixer holds it only
// while rendering this voice's block, and the main thread only for a few assignments.
#include <atomic>
#include <memory>
#include <mutex>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioVoice {
public:
    // Pitch is a playback-speed factor: 1.5 plays one and a half times faster and a fifth higher.
    // Reverse playback is not supported, so pitch is kept inside [kMinPitch, kMaxPitch].
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 3.0f;

    struct Params {
        float pitch = 1.0f;
        float gainLeft = 1.0f;
        float gainRight = 1.0f;
        bool loop = false;
    };

    // Plays `clip` from its beginning with `params`; a null clip stops the voice.
    void Start(std::shared_ptr<const AudioClip> clip, const Params& params);
    void Stop();
    // Changes take effect at the next block; gain changes are ramped across it so they do not click.
    void SetParams(const Params& params);
    bool IsPlaying() const;
    // Position in the clip in seconds, 0 when stopped.
    double Time() const;
    // Moves a playing voice within its clip (clamped to the clip).
    void SetTime(double seconds);

    // Audio thread: adds this voice's next `frames` frames to `out` (interleaved, `outChannels` of
    // 1 or 2, at `outRate`). Returns whether the voice is still playing afterwards.
    bool MixInto(float* out, int frames, int outChannels, int outRate);

    // How loud the voice sounded in the last block the mixer rendered, after its gains: an
    // envelope of the mono signal that rises within a few milliseconds and falls over about 60,
    // in [0, 1]; 0 once the voice has stopped. Readable from any thread.
    float Level() const { return level_.load(std::memory_order_relaxed); }
    // How bright that block sounded: its zero crossings a second (high for "ee" and hiss, low
    // for "oo"); 0 when stopped.
    float Brightness() const { return brightness_.load(std::memory_order_relaxed); }

    // Owned by the Mixer, under its list lock: whether the voice is in its list.
    bool inMixer = false;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const AudioClip> clip_;
    Params params_;
    double position_ = 0.0;  // in clip frames
    float currentLeft_ = 0.0f;
    float currentRight_ = 0.0f;
    bool playing_ = false;
    float envelope_ = 0.0f;  // mixer's side of Level(), under the mutex
    float lastMono_ = 0.0f;
    std::atomic<float> level_{0.0f};
    std::atomic<float> brightness_{0.0f};
};

}  // namespace engine
