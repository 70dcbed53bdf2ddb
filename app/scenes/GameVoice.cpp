#include "app/scenes/GameVoice.h"

#include "app/ProgramVoice.h"
#include "app/scenes/ModelDownloadPanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "src/voice/NPCVoice.h"
#include "src/voice/SynthesizeClip.h"
#include "src/voice/TTSWebRequest.h"

namespace app {
namespace {

using ClipPtr = std::shared_ptr<engine::AudioClip>;

// The model lines are spoken with now: the program's voice (neural once it is built), or with
// no program's voice (tests) the configured fallback espeak-ng voice.
std::string CurrentModel(const ProgramVoice* voice, const std::string& fallback) {
    return voice ? voice->modelKey() : fallback;
}

// The lines carry rich-text tags for the bubble; the voice should not read them out.
std::string WithoutMarkup(const std::string& text) {
    // "<b>Hi</b> > you" becomes "Hi > you": a '>' outside a tag is kept. A '<' that is never
    // closed drops the rest of the text.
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

void BuildGameVoice(const GameServices& services, engine::Behaviour* owner, const std::vector<std::string>& lines,
                    std::vector<ClipPtr>* clips, std::vector<bool>* pending) {
    ProgramVoice* program = services.voice;
    const std::string fallback = services.fallbackVoice;
    engine::GameObject* voice = engine::GameObject::Create("Voice");
    voice->AddComponent<Scripts::NPC::NPCVoice>()->voiceModelKeys = {CurrentModel(program, fallback)};
    voice->AddComponent<Scripts::Voice::TTSWebRequest>();
    if (!owner || !clips) return;
    // The lines wait until it is known which voice speaks (the neural model is built on the
    // voice's worker while the scene starts), so the greeting is in the voice of the replies.
    if (pending) pending->assign(lines.size(), true);
    if (!program) return SpeakLines(owner, lines, clips, pending, fallback);
    // A voice not downloaded yet is fetched now, with the download panel; the fallback speaks
    // until it is ready. The download can end after the run's voice is gone (at the end of a
    // run), so the answer goes to it only while it is still the program's voice.
    if (program->StartFetching()) {
        ModelDownloadPanel::Show("Downloading the characters' voice", program->missingFiles(),
                                 [program](engine::Result<std::vector<std::filesystem::path>> files) {
            if (ProgramVoice::Current() == program) program->Downloaded(files);
        });
    }
    engine::Ref<engine::Behaviour> alive = owner;
    program->WhenSettled([alive, lines, clips, pending, program, fallback] {
        if (engine::Behaviour* still = alive.get()) SpeakLines(still, lines, clips, pending, CurrentModel(program, fallback));
    });
}

void SpeakReadyMadeLine(const GameServices& services, engine::Behaviour* owner, const std::string& line, ClipPtr* clip) {
    if (!owner || !clip) return;
    auto speech = Scripts::NPC::NPCVoice::CurrentEngine();
    if (!speech) return;  // BuildGameVoice has said so already
    engine::Ref<engine::Behaviour> alive = owner;
    Scripts::Voice::SynthesizeClip(speech, CurrentModel(services.voice, services.fallbackVoice), WithoutMarkup(line))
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
