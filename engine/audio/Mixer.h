#pragma once
// Mixes every playing voice into blocks of output audio (48000 Hz stereo float by default),
// applying pitch by resampling and volume, and keeps the sum inside [-1, 1] with a soft limiter.
// It owns the output device it pushes to and the list of voices it is playing (shared with the
// AudioSources that steer them).
//
// Two ways to drive it:
// - Push, at the pace of the game: once a frame the audio system calls Advance(unscaled delta
//   time); the mixer renders exactly the frames that time spans (a fractional remainder carries
//   over) and hands them to its AudioOutput. Headless runs, tests and --audio-out use this.
// - Pull, at the pace of a device: an audio callback calls Mix(out, frames) on its own thread.
//   Set no output (or never call Advance) in this mode.
// Threading: Mix and AddVoice may be called from any thread; Mix holds the voice-list lock for
// one block and each voice's own lock while rendering it. Everything else (Advance, SyncSources,
// SetOutput, Active) belongs to the main thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioVoice.h"

namespace engine {

class Mixer {
public:
    static constexpr int kDefaultSampleRate = 48000;
    static constexpr int kDefaultChannels = 2;

    // `channels` is 1 or 2 (anything else is treated as 2). The first mixer created while none is
    // active becomes the active one.
    explicit Mixer(int sampleRate = kDefaultSampleRate, int channels = kDefaultChannels);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The mixer that AudioSources play through, or null when the program has no audio system.
    static Mixer* Active();
    static void SetActive(Mixer* mixer);

    // Opens the output in the mixer's format; null switches to pull mode.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput* output() const { return output_.get(); }

    // Starts mixing a voice (no effect when it is already in the list). Voices leave the list by
    // themselves when they stop playing.
    void AddVoice(const std::shared_ptr<AudioVoice>& voice);

    // Pull API: renders `frames` frames into `out` (interleaved, channels() per frame).
    void Mix(float* out, std::size_t frames);

    // Push API: renders the frames that `seconds` of unscaled time span and writes them to the
    // output. Returns the number of frames rendered.
    std::size_t Advance(double seconds);

    // Copies each AudioSource's public settings (pitch, volume, loop, and the 3D gains against the
    // AudioListener) into its voices. The audio system calls this once a frame before Advance.
    void SyncSources();

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Voices in the list (playing, or stopped since the last block).
    std::size_t VoiceCount() const;
    // Frames rendered so far by either API.
    std::uint64_t FramesMixed() const { return framesMixed_; }

    // Applied after summing, before the limiter.
    void SetMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }

    // The limiter: identity up to kLimiterKnee, then a smooth curve that approaches but never
    // reaches 1, so loud sums neither wrap nor click.
    static constexpr float kLimiterKnee = 0.8f;
    static constexpr float kLimiterCeiling = 0.99999f;
    static float Limit(float sample);

private:
    const int sampleRate_;
    const int channels_;
    mutable std::mutex listMutex_;
    std::vector<std::shared_ptr<AudioVoice>> voices_;
    std::unique_ptr<AudioOutput> output_;
    std::vector<float> scratch_;
    double pendingFrames_ = 0.0;
    std::atomic<float> masterVolume_{1.0f};
    std::atomic<std::uint64_t> framesMixed_{0};
};

}  // namespace engine
