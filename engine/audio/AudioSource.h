#pragma once
// Plays audio clips from a point in the scene: one main clip (Play/Stop, loop, time) plus any
// number of fire-and-forget one-shots, all shaped by the public fields below. The source owns its
// voices; the active Mixer renders them. Settings changed at any time take effect at the next
// block the mixer renders (the audio system copies them over once a frame).
//
// Semantics the game relies on:
// - Play starts the clip from its beginning and stops whatever the source was playing,
//   one-shots included. A clip that reaches its end stops (isPlaying false) unless loop is set.
// - pitch is a playback-speed factor: 1.5 plays one and a half times faster and higher, so a clip
//   ends after two thirds of its length. It is kept inside [0.01, 3]; reverse play is not supported.
// - Playing needs an active, enabled source on an object in the scene; disabling the source or
//   deactivating its object stops it. playOnAwake starts the clip each time the source is enabled.
// - Without a Mixer (no audio system) a source still reports playing but nothing advances it.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {

class AudioListener;

class AudioSource : public Cloneable<AudioSource> {
public:
    AudioSource();
    // A copy takes the settings and the clip, not what the original is playing.
    AudioSource(const AudioSource& other);
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float pitch = 1.0f;
    float volume = 1.0f;  // [0, 1]
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    // 0 plays the same everywhere; 1 is fully positional (quieter with distance from the
    // AudioListener, panned by its side). Attenuation is minDistance / distance between
    // minDistance and maxDistance, flat outside.
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    void Play();
    void Stop();
    // Plays `oneShot` once over whatever is playing, at volume * volumeScale, following this
    // source's pitch and position. A null clip is ignored with a warning.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    // Plays the clip once at a world position from a temporary object ("One shot audio") that
    // removes itself when the clip ends. Returns the temporary source (null if nothing plays).
    static AudioSource* PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position,
                                        float volume = 1.0f);

    // True while the main clip or any one-shot is playing.
    bool isPlaying() const;
    // How loud the source sounds now, from the mixer's own samples after pitch and volume: the
    // loudest of its voices' smoothed levels (see AudioVoice::Level), in [0, 1]; 0 when silent,
    // stopped or not mixed. Main thread.
    float level() const;
    // The brightness (zero crossings a second) of the main clip's last block; 0 when silent.
    float brightness() const { return voice_->Brightness(); }
    // Position of the main clip in seconds (0 when stopped).
    float time() const;
    void SetTime(float seconds);

    // What the mixer should use for the voices now: gains from volume, mute and position.
    AudioVoice::Params VoiceParams(const AudioListener* listener) const;
    // Pushes the current settings into the source's voices; the audio system calls it each frame.
    void SyncVoices(const AudioListener* listener);
    // Every AudioSource that exists (main thread only).
    static const std::vector<AudioSource*>& All();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool CanPlay(const char* action) const;

    std::shared_ptr<AudioVoice> voice_;
    std::vector<std::pair<std::shared_ptr<AudioVoice>, float>> oneShots_;  // voice, volume scale
    bool destroyWhenDone_ = false;
};

}  // namespace engine
