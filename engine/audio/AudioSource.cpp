/*
 * Turns a source's public fields into pitch and left/right gains, and hands started voices to the
 * active mixer. Play and PlayOneShot compute those parameters, start a voice with them and then
 * submit it; SyncVoices later pushes fresh ones from the same VoiceParams, so both paths agree.
 * The main clip reuses one voice for the source's whole life, while a one-shot gets its own,
 * stored beside its volume scale. Constructors and destructor keep a shared, unlocked registry of
 * existing sources.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/Mixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::vector<AudioSource*>& Registry() {
    static std::vector<AudioSource*> sources;
    return sources;
}

void Submit(const std::shared_ptr<AudioVoice>& voice) {
    if (Mixer* mixer = Mixer::Active()) mixer->AddVoice(voice);
}

}  // namespace

AudioSource::AudioSource() : voice_(std::make_shared<AudioVoice>()) { Registry().push_back(this); }

AudioSource::AudioSource(const AudioSource& other)
    : Cloneable<AudioSource>(other),
      clip(other.clip),
      pitch(other.pitch),
      volume(other.volume),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      spatialBlend(other.spatialBlend),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      voice_(std::make_shared<AudioVoice>()) {
    // A copy constructor doesn't run the default one, so the copy must register itself.
    // destroyWhenDone_ keeps its default, so copying a temporary source gives one that doesn't
    // remove its object.
    Registry().push_back(this);
}

AudioSource::~AudioSource() {
    // The mixer shares ownership of submitted voices, so dropping this source's pointers alone
    // would leave them sounding.
    Stop();
    auto& sources = Registry();
    sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
}

const std::vector<AudioSource*>& AudioSource::All() { return Registry(); }

bool AudioSource::CanPlay(const char* action) const {
    if (IsLive()) return true;
    LogWarning(std::string("audio: ") + action + " refused on a disabled or inactive AudioSource" +
               (gameObject() ? " on '" + gameObject()->name + "'" : std::string()));
    return false;
}

void AudioSource::Play() {
    // One-shots end before the checks below, so a Play that is then refused has still silenced
    // them.
    for (auto& shot : oneShots_) shot.first->Stop();
    oneShots_.clear();
    if (!clip) {
        voice_->Stop();
        LogWarning("audio: Play on an AudioSource without a clip" +
                   (gameObject() ? " on '" + gameObject()->name + "'" : std::string()));
        return;
    }
    if (!CanPlay("Play")) return;
    // The gains must be right at the start, because a starting voice takes them at once instead of
    // ramping towards them.
    voice_->Start(clip, VoiceParams(AudioListener::Current()));
    Submit(voice_);
}

void AudioSource::Stop() {
    voice_->Stop();
    for (auto& shot : oneShots_) shot.first->Stop();
    oneShots_.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        LogWarning("audio: PlayOneShot without a clip");
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    // Finished one-shots are dropped here rather than every frame, keeping the list short.
    std::erase_if(oneShots_, [](const auto& shot) { return !shot.first->IsPlaying(); });
    auto voice = std::make_shared<AudioVoice>();
    // A non-finite scale counts as 1 and a negative one as 0, but there is no upper limit: volume
    // 0.5 with scale 2 gives gain 1.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
    AudioVoice::Params params = VoiceParams(AudioListener::Current());
    // With the source's own loop flag a one-shot would never finish, and so never be dropped from
    // the list.
    params.loop = false;
    params.gainLeft *= scale;
    params.gainRight *= scale;
    voice->Start(std::move(oneShot), params);
    // The scale is kept because SyncVoices recomputes the gains from the source's volume and has
    // to apply it again.
    oneShots_.emplace_back(voice, scale);
    Submit(voice);
}

AudioSource* AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume) {
    if (!clip) {
        LogWarning("audio: PlayClipAtPoint without a clip");
        return nullptr;
    }
    GameObject* holder = GameObject::Create("One shot audio");
    if (!holder) return nullptr;
    // Position and fields are set before Play, which computes the first gains from them.
    holder->transform()->SetPosition(position);
    auto* source = holder->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->volume = volume;
    source->spatialBlend = 1.0f;
    // If Play is refused nothing is playing, so the source's next Update destroys the holder.
    source->destroyWhenDone_ = true;
    source->Play();
    return source;
}

bool AudioSource::isPlaying() const {
    if (voice_->IsPlaying()) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [](const auto& shot) { return shot.first->IsPlaying(); });
}

float AudioSource::level() const {
    float loudest = voice_->Level();
    for (const auto& shot : oneShots_) loudest = std::max(loudest, shot.first->Level());
    return loudest;
}

float AudioSource::time() const { return static_cast<float>(voice_->Time()); }

void AudioSource::SetTime(float seconds) { voice_->SetTime(seconds); }

// Worked example with volume 1, minDistance 1, blend 0.5 and a source 4 units directly to the
// listener's right: attenuation is 1/4, gain is 1 + 0.5 * (0.25 - 1) = 0.625 and pan is 0.5. The
// left gain becomes 0.3125 and the right stays 0.625.
AudioVoice::Params AudioSource::VoiceParams(const AudioListener* listener) const {
    AudioVoice::Params p;
    p.pitch = pitch;
    p.loop = loop;
    float gain = mute ? 0.0f : std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    float pan = 0.0f;
    const float blend = std::clamp(std::isfinite(spatialBlend) ? spatialBlend : 0.0f, 0.0f, 1.0f);
    if (blend > 0.0f && listener && transform() && listener->transform()) {
        const Vector3 offset = transform()->position() - listener->transform()->position();
        const float distance = offset.Magnitude();
        // The floor keeps the division below away from zero, and raising farthest to at least
        // nearest keeps the clamp's bounds in order, which std::clamp requires.
        const float nearest = std::max(minDistance, 1e-3f);
        const float farthest = std::max(maxDistance, nearest);
        const float attenuation = nearest / std::clamp(distance, nearest, farthest);
        gain *= 1.0f + blend * (attenuation - 1.0f);
        pan = blend * Vector3::Dot(offset.Normalized(), listener->transform()->right());
    }
    // Linear balance: the far side fades, the near side keeps full level, centre is unchanged.
    p.gainLeft = gain * (pan > 0.0f ? 1.0f - pan : 1.0f);
    p.gainRight = gain * (pan < 0.0f ? 1.0f + pan : 1.0f);
    return p;
}

// Parameters are computed once, so the main voice and the one-shots share the same pitch and
// position; only loop and the stored scale differ.
void AudioSource::SyncVoices(const AudioListener* listener) {
    const AudioVoice::Params params = VoiceParams(listener);
    voice_->SetParams(params);
    for (auto& [voice, scale] : oneShots_) {
        AudioVoice::Params shot = params;
        shot.loop = false;
        shot.gainLeft *= scale;
        shot.gainRight *= scale;
        voice->SetParams(shot);
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    // isPlaying also counts one-shots, so one added to a temporary source keeps its object alive
    // until it ends.
    if (destroyWhenDone_ && !isPlaying()) Destroy(gameObject());
}

}  // namespace engine
