#pragma once
// One line of speech as a playable clip: loads a fresh voice of a model, has the speech engine
// synthesise the text off the main thread and releases that voice again, whatever the outcome.
// The character speakers and the ready-made clips (greeting lines, voice tests) both go through it.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Task.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/VoiceHandle.h"

namespace Scripts::Voice {

using ClipCallback = std::function<void(std::shared_ptr<engine::AudioClip>)>;

// Call on the main thread. The task completes on the main thread with the clip, or fails with the
// reason (a model that does not load, an empty text, a synthesis error); nothing is retried.
// `clipCallback`, when given, receives the clip just before the voice is released, and is never
// called on failure. `loadedVoice`, when given, is set at once to the voice this call loaded (an
// empty handle when loading failed). The engine is kept alive until the voice is released.
engine::Task<std::shared_ptr<engine::AudioClip>> SynthesizeClip(std::shared_ptr<platform::speech::SpeechEngine> speechEngine,
                                                               const std::string& key, const std::string& text,
                                                               ClipCallback clipCallback = {},
                                                               platform::speech::VoiceHandle* loadedVoice = nullptr);

}  // namespace Scripts::Voice
