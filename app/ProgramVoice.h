#pragma once
// The program's speech: the neural voice the configuration names (a hub repository's model, or
// a local .onnx file), with espeak-ng speaking whenever that voice cannot be had. It registers
// the packed espeak-ng voices, makes the one speech engine every NPCVoice speaks with (routing
// each model to the neural engine or to espeak-ng), finds the neural model in the hub's cache,
// registers it as the resources "voices/neural" and "voices/neural.config", and has it built on
// the voice's worker. Until the model is built, and for good when it is missing and cannot be
// downloaded, is offline, or is broken, the fallback espeak-ng voice speaks and one line says why.
// It owns the engines' shares held for the program and must outlive every scene.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "platform/models/FileRef.h"
#include "platform/speech/EspeakSpeechEngine.h"
#include "platform/speech/NeuralSpeechEngine.h"
#include "platform/speech/RoutedSpeechEngine.h"
#include "src/voice/VoiceSettings.h"

namespace app {

class ProgramVoice {
public:
    // The resource key of the neural voice once it is found.
    static constexpr const char* kNeuralKey = "voices/neural";

    explicit ProgramVoice(const Scripts::Voice::VoiceSettings& settings);
    ~ProgramVoice();
    ProgramVoice(const ProgramVoice&) = delete;
    ProgramVoice& operator=(const ProgramVoice&) = delete;

    // The running program's voice (null outside a run, as in tests that build scenes alone).
    static ProgramVoice* Current();

    // The voice model lines are spoken with now: the neural voice once it is built, else the
    // fallback espeak-ng voice.
    const std::string& modelKey() const { return modelKey_; }
    bool neural() const { return modelKey_ == kNeuralKey; }
    // Runs `settled` on the main thread once it is known which voice speaks, at once when that is
    // known already: the neural voice was built or found unusable. A voice that is still to be
    // downloaded does not hold it up (espeak-ng speaks meanwhile).
    void WhenSettled(std::function<void()> settled);

    // The hub files still to be downloaded before the neural voice can speak (none when it is
    // cached, local, off, or offline). The game scene fetches them with the download panel and
    // hands the outcome to Downloaded.
    const std::vector<platform::models::FileRef>& missingFiles() const { return missing_; }
    void Downloaded(const engine::Result<std::vector<std::filesystem::path>>& files);
    // True once, when files are missing: the caller then fetches them (the game scene, with the
    // download panel) and hands the outcome to Downloaded.
    bool StartFetching();

    // Lets the neural model be built. Until the program calls this (once its first frames are
    // shown) a model found at start waits, so that reading and building it (a second or more of
    // several cores, and well over 100 MiB) does not hold up the window; meanwhile, as while it
    // builds, the fallback voice is the one that speaks. A model downloaded later is built at once.
    void StartBuilding();

    // In a run on virtual time (--fast) speech takes no game time: before each frame the program
    // waits here until every line asked for is synthesised (and the voice model built), so a line
    // is ready when it is due however slow or loaded the machine. A speech thread that stays busy
    // past a generous bound is said once and then no longer waited for.
    void WaitForSpeech();

private:
    void Resolve(const Scripts::Voice::VoiceSettings& settings);
    void Use(const std::filesystem::path& model, const std::filesystem::path& config);
    void Build();
    void FallBack(const std::string& why);
    void Settle();

    std::string description_;  // the configured voice, for log lines
    std::string fallback_;
    std::string modelKey_;
    bool settled_ = false;
    bool stuck_ = false;
    bool fetching_ = false;
    bool mayBuild_ = false;
    bool buildWaiting_ = false;
    std::vector<std::function<void()>> waiting_;
    std::vector<platform::models::FileRef> missing_;
    platform::models::FileRef hubModel_;
    platform::models::FileRef hubConfig_;
    std::shared_ptr<platform::speech::EspeakSpeechEngine> espeak_;
    std::shared_ptr<platform::speech::NeuralSpeechEngine> neural_;
    std::shared_ptr<platform::speech::RoutedSpeechEngine> engine_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace app
