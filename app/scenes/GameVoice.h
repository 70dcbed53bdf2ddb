#pragma once
// The voice of scene 1: the two voice managers (NPCVoice speaking with the program's voice
// model, TTSWebRequest), and ready-made lines (the start menu's greeting) spoken with that same
// voice. The lines are synthesised while the scene starts and their clips replace the scene's
// placeholders one by one as they become ready.
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/GameServices.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace app {

// `clips` is a field of `owner` (e.g. StartMenu::speakClip); clip i is replaced by the spoken
// `lines[i]` when it is ready, unless `owner` is gone by then. A line that cannot be spoken keeps
// its placeholder, with a warning. `pending`, another field of `owner` when given, marks each
// line from now until its clip is in place or has failed.
// The voice is the program's voice of `services` (the fallback voice when there is none).
void BuildGameVoice(const GameServices& services, engine::Behaviour* owner, const std::vector<std::string>& lines,
                    std::vector<std::shared_ptr<engine::AudioClip>>* clips, std::vector<bool>* pending = nullptr);

// One more ready-made line for a field of `owner` (e.g. CharacterCreator::testClip), spoken with
// the voice BuildGameVoice set up; the placeholder stays when it cannot be spoken.
void SpeakReadyMadeLine(const GameServices& services, engine::Behaviour* owner, const std::string& line,
                        std::shared_ptr<engine::AudioClip>* clip);

}  // namespace app
