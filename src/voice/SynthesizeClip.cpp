/*
 * Runs one line of speech from loading a voice to releasing it. Failures before synthesis return a
 * failed task at once; otherwise a continuation on the engine's Speak result settles the returned
 * task and then releases the voice.
 */
#include "src/voice/SynthesizeClip.h"

#include <utility>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"

namespace Scripts::Voice {

using ClipPtr = std::shared_ptr<engine::AudioClip>;
using platform::speech::SpeechEngine;
using platform::speech::SpeechResult;
using platform::speech::VoiceHandle;

engine::Task<ClipPtr> SynthesizeClip(std::shared_ptr<SpeechEngine> speechEngine, const std::string& key,
                                     const std::string& text, ClipCallback clipCallback, VoiceHandle* loadedVoice) {
    // Cleared first, so that returning early for lack of an engine does not leave the caller with
    // the handle of a previous line.
    if (loadedVoice) *loadedVoice = VoiceHandle{};
    if (!speechEngine) return engine::FromError<ClipPtr>(engine::ErrorKind::Unavailable, "voice: no speech engine is set, \"" + key + "\" cannot speak");

    const VoiceHandle voice = speechEngine->LoadVoice(key);
    if (loadedVoice) *loadedVoice = voice;
    // The engine has already logged why; the task's error names the model for whoever awaits it.
    if (!voice) return engine::FromError<ClipPtr>(engine::ErrorKind::NotFound, "voice: the voice model \"" + key + "\" could not be loaded");

    engine::TaskSource<ClipPtr> done;
    // The continuation outlives this call, so it holds its own copies of the key, the handle and
    // the shared engine pointer. loadedVoice is deliberately not captured: it is written only
    // before this function returns, so its owner may go away during synthesis.
    speechEngine->Speak(voice, text).Then([speechEngine, voice, key, done, clipCallback = std::move(clipCallback)](
                    const engine::Result<SpeechResult>& result) mutable {
        if (!result) {
            done.SetError(result.error().kind, "voice: \"" + key + "\" could not speak: " + result.error().text);
        } else if (auto clip = result->ToClip(key)) {
            // The voice is released even if a receiver misbehaves, so nothing is left loaded.
            if (clipCallback) engine::Guarded("voice: a clip receiver", [&] { clipCallback(*clip); });
            // The receiver has already been given its own shared pointer to the clip, so this one
            // can be moved into the task.
            done.SetResult(std::move(clip).value());
        } else {
            engine::LogWarning("audio clip '" + key + "': " + clip.error().text);
            done.SetError(clip.error().kind, "voice: \"" + key + "\" produced no audio");
        }
        speechEngine->ReleaseVoice(voice);
    });
    return done.GetTask();
}

}  // namespace Scripts::Voice
