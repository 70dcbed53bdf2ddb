#include "app/scenes/GameVoice.h"

#include "app/ProgramSettings.h"
#include "app/ProgramVoice.h"
#include "app/scenes/ModelDownloadPanel.h"
#include "app/scenes/MouthHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "src/voice/NPCVoice.h"
#include "src/voice/SynthesizeClip.h"
#include "src/voice/TTSWebRequest.h"

namespace app {
namespace {

using ClipPtr = std::shared_ptr<engine::AudioClip>;

// The model lines are spoken with now: the program's voice (neural once it is built), or in a
// scene built without the program (tests) the configured fallback espeak-ng voice.
std::string CurrentModel() {
    if (const ProgramVoice* voice = ProgramVoice::Current()) return voice->modelKey();
    return ProgramSettings::Current().voice.fallback;
}

// The lines carry rich-text tags for the bubble; the voice should not read them out.
std::string WithoutMarkup(const std::string& text) {
    std::string spoken;
    bool inTag = false;
    for (char c : text) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>' && inTag) {
            inTag = false;
        } else if (!inTag) {
            spoken += c;
        }
    }
    return spoken;
}

void SpeakLines(engine::Behaviour* owner, const std::vector<std::string>& lines, std::vector<ClipPtr>* clips,
                std::vector<bool>* pending, const std::string& model) {
    auto speech = Scripts::NPC::NPCVoice::CurrentEngine();
    if (!speech) {
        engine::Log("voice: no speech engine is running; ready-made lines keep their silent clips");
        if (pending) pending->assign(lines.size(), false);
        return;
    }
    engine::Ref<engine::Behaviour> alive = owner;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Scripts::Voice::SynthesizeClip(speech, model, WithoutMarkup(lines[i]))
            .Then([alive, clips, pending, i](const engine::Result<ClipPtr>& result) {
                if (!alive) return;  // the scene was left before the voice was ready
                if (pending && i < pending->size()) (*pending)[i] = false;
                if (!result.ok()) {
                    engine::LogWarning("voice: line " + std::to_string(i + 1) + " keeps its silent clip: " + result.error().text);
                    return;
                }
                if (clips->size() <= i) clips->resize(i + 1);
                (*clips)[i] = *result;
            });
    }
}

}  // namespace

void BuildGameVoice(engine::Behaviour* owner, const std::vector<std::string>& lines, std::vector<ClipPtr>* clips,
                    std::vector<bool>* pending) {
    engine::GameObject* voice = engine::GameObject::Create("Voice");
    voice->AddComponent<Scripts::NPC::NPCVoice>()->voiceModelKeys = {CurrentModel()};
    voice->AddComponent<Scripts::Voice::TTSWebRequest>();
    voice->AddComponent<MouthHooks>();
    if (!owner || !clips) return;
    // The lines wait until it is known which voice speaks (the neural model is built on the
    // voice's worker while the scene starts), so the greeting is in the voice of the replies.
    if (pending) pending->assign(lines.size(), true);
    ProgramVoice* program = ProgramVoice::Current();
    if (!program) return SpeakLines(owner, lines, clips, pending, CurrentModel());
    // A voice not downloaded yet is fetched now, with the download panel; the fallback speaks
    // until it is ready.
    if (program->StartFetching()) {
        ModelDownloadPanel::Show("Downloading the characters' voice", program->missingFiles(),
                                 [](engine::Result<std::vector<std::filesystem::path>> files) {
            if (ProgramVoice* voice = ProgramVoice::Current()) voice->Downloaded(files);
        });
    }
    engine::Ref<engine::Behaviour> alive = owner;
    program->WhenSettled([alive, lines, clips, pending] {
        if (engine::Behaviour* still = alive.get()) SpeakLines(still, lines, clips, pending, CurrentModel());
    });
}

void SpeakReadyMadeLine(engine::Behaviour* owner, const std::string& line, ClipPtr* clip) {
    if (!owner || !clip) return;
    auto speech = Scripts::NPC::NPCVoice::CurrentEngine();
    if (!speech) return;  // BuildGameVoice has said so already
    engine::Ref<engine::Behaviour> alive = owner;
    Scripts::Voice::SynthesizeClip(speech, CurrentModel(), WithoutMarkup(line))
        .Then([alive, clip](const engine::Result<ClipPtr>& result) {
            if (!alive) return;  // the scene was left before the voice was ready
            if (!result.ok()) {
                engine::LogWarning("voice: a ready-made line keeps its silent clip: " + result.error().text);
                return;
            }
            *clip = *result;
        });
}

}  // namespace app
