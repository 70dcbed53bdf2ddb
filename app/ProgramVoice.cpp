/*
 * Decides which voice speaks and keeps modelKey_ on one that can be used now. Resolve, run by the
 * constructor, settles on a packed voice, hands found files to Use, falls back, or lists files in
 * missing_ for StartFetching and Downloaded. Use registers the model's files, and Build prepares
 * them once StartBuilding or a finished download has allowed it. A finished build and FallBack
 * both end in Settle, which releases the callbacks WhenSettled has queued.
 */
#include "app/ProgramVoice.h"

#include <system_error>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "platform/models/HubSettings.h"
#include "platform/models/ModelHub.h"
#include "platform/speech/DefaultVoices.h"
#include "platform/speech/NeuralVoiceConfig.h"
#include "src/voice/NPCVoice.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The latest ProgramVoice made; its destructor clears this only if no later one has taken over.
ProgramVoice* current = nullptr;

// Checks the shape only: one slash, neither first nor last, and plain characters. "owner/name"
// passes; "name", "/name", "owner/" and "a/b/c" do not.
bool IsHubRepository(const std::string& name) {
    const auto slash = name.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == name.size()) return false;
    if (name.find('/', slash + 1) != std::string::npos) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '/')) return false;
    return true;
}

// Packed voices are all named "voices/...": such a name is never taken for a hub repository.
bool IsPackedName(const std::string& name) { return name.rfind("voices/", 0) == 0; }

// The key comes straight from the configuration and may be a file path, so its validity is tested
// before any lookup. A voice without a readable ".config" does not count as packed.
bool IsPackedEspeakVoice(const std::string& key) {
    if (!engine::Resources::IsValidKey(key) || !engine::Resources::Exists(key)) return false;
    const auto config = engine::Resources::LoadText(key + ".config");
    return config && !platform::speech::NeuralVoiceConfig::LooksNeural(*config);
}

platform::speech::NeuralSpeechEngine::Options EngineOptions(const Scripts::Voice::VoiceSettings& settings) {
    platform::speech::NeuralSpeechEngine::Options options;
    options.threads = settings.threads;
    options.speaker = settings.speaker;
    return options;
}

}  // namespace

// Members are initialised in the order the header declares them, so engine_ must stay declared
// after neural_ and espeak_, whose pointers it copies.
ProgramVoice::ProgramVoice(const Scripts::Voice::VoiceSettings& settings)
    : fallback_(settings.fallback),
      modelKey_(settings.fallback),
      espeak_(std::make_shared<platform::speech::EspeakSpeechEngine>()),
      neural_(std::make_shared<platform::speech::NeuralSpeechEngine>(EngineOptions(settings))),
      engine_(std::make_shared<platform::speech::RoutedSpeechEngine>(neural_, espeak_)) {
    current = this;
    // Must come before the fallback check and Resolve, which both look for the packed voices among
    // the resources.
    platform::speech::RegisterDefaultVoices();
    Scripts::NPC::NPCVoice::SetCurrentEngine(engine_);
    if (!IsPackedEspeakVoice(fallback_)) {
        engine::LogError("voice: the fallback voice \"" + fallback_ +
                         "\" is not packed with the game; lines the neural voice cannot speak are not spoken");
    }
    Resolve(settings);
}

ProgramVoice::~ProgramVoice() {
    *alive_ = false;
    if (current == this) current = nullptr;
    if (Scripts::NPC::NPCVoice::CurrentEngine() == engine_) Scripts::NPC::NPCVoice::SetCurrentEngine(nullptr);
}

ProgramVoice* ProgramVoice::Current() { return current; }

// The order of the tests matters: packed voice, then local file, then hub repository. Each path
// either settles the voice or leaves that to the build.
void ProgramVoice::Resolve(const Scripts::Voice::VoiceSettings& settings) {
    const std::string& model = settings.model;
    if (IsPackedEspeakVoice(model)) {
        // The deployment chose one of the packed espeak-ng voices itself.
        modelKey_ = model;
        description_ = model;
        engine::Log("voice: the characters speak with the packed espeak-ng voice \"" + model + "\"");
        Settle();
        return;
    }
    // The size test keeps a bare ".onnx" from counting as a file name; "a.onnx", six characters
    // long, is the shortest that passes.
    if (model.size() > 5 && model.compare(model.size() - 5, 5, ".onnx") == 0) {
        description_ = model;
        std::error_code ec;
        const fs::path file(model);
        const fs::path config(model + ".json");
        // With the error code given, a path that cannot be examined counts as absent instead of
        // throwing.
        if (!fs::is_regular_file(file, ec)) return FallBack("the voice model file " + model + " is not there");
        if (!fs::is_regular_file(config, ec)) return FallBack("its configuration " + config.string() + " is not there");
        return Use(file, config);
    }
    // A mistyped packed name such as "voices/abc" has the shape of a repository, so without the
    // first test it would be looked up on the hub.
    if (IsPackedName(model) || !IsHubRepository(model)) {
        description_ = model;
        return FallBack("\"" + model + "\" is not packed with the game, not a .onnx file and not a hub repository");
    }
    hubModel_ = platform::models::FileRef{model, settings.file};
    hubConfig_ = platform::models::FileRef{model, settings.file + ".json"};
    const auto& onnx = hubModel_;
    const auto& json = hubConfig_;
    description_ = onnx.Describe();
    const auto hubSettings = platform::models::HubSettings::FromEnvironment();
    platform::models::ModelHub hub(hubSettings);
    const auto cachedModel = hub.Cached(onnx);
    const auto cachedConfig = hub.Cached(json);
    if (cachedModel && cachedConfig) return Use(*cachedModel, *cachedConfig);
    if (hubSettings.offline)
        return FallBack("it is not in the hub cache (" + hubSettings.cache.string() + ") and the hub is offline (HF_HUB_OFFLINE)");
    // Only what the cache lacks is listed, so a cached model with no configuration leads to one
    // download.
    if (!cachedModel) missing_.push_back(onnx);
    if (!cachedConfig) missing_.push_back(json);
    engine::Log("voice: the neural voice " + description_ + " is not downloaded yet; espeak-ng speaks until it is");
    // Settled on the fallback for now; Downloaded opens the question again when the files arrive.
    Settle();
}

// An outcome nobody is waiting for is ignored. Emptying missing_ also makes StartFetching refuse
// from here on, so a failed download is not tried again in this run.
void ProgramVoice::Downloaded(const engine::Result<std::vector<fs::path>>& files) {
    if (missing_.empty()) return;
    missing_.clear();
    fetching_ = false;
    if (!files) return FallBack("its download failed: " + files.error().text);
    platform::models::ModelHub hub(platform::models::HubSettings::FromEnvironment());
    const auto model = hub.Cached(hubModel_);
    const auto config = hub.Cached(hubConfig_);
    if (!model || !config) return FallBack("its files are not in the hub cache after the download");
    // Callbacks given to WhenSettled from now on wait for the build's result.
    settled_ = false;
    mayBuild_ = true;
    Use(*model, *config);
}

// Runs a build that Use had put off; with none waiting, it only allows later ones to start at
// once.
void ProgramVoice::StartBuilding() {
    mayBuild_ = true;
    if (!buildWaiting_) return;
    buildWaiting_ = false;
    Build();
}

bool ProgramVoice::StartFetching() {
    if (missing_.empty() || fetching_) return false;
    fetching_ = true;
    engine::Log("voice: downloading the neural voice " + description_);
    return true;
}

void ProgramVoice::Use(const fs::path& model, const fs::path& config) {
    engine::Resources::RegisterFile(kNeuralKey, model);
    engine::Resources::RegisterFile(std::string(kNeuralKey) + ".config", config);
    // The key is the same for every neural model, so the engine is told to forget it before the
    // new files are prepared.
    neural_->Forget(kNeuralKey);
    if (!mayBuild_) {
        buildWaiting_ = true;
        return;
    }
    Build();
}

void ProgramVoice::Build() {
    // The result may arrive after this object is gone. A weak pointer does not keep alive_ in
    // being, so it expires with the object and the callback returns before touching any member.
    std::weak_ptr<bool> alive = alive_;
    // The model is read and built on the voice's worker; until then the fallback speaks.
    neural_->Prepare(kNeuralKey).Then([this, alive](const engine::Result<int>& built) {
        if (alive.expired()) return;
        if (!built.ok()) return FallBack("it cannot be used: " + built.error().text);
        modelKey_ = kNeuralKey;
        engine::Log("voice: the characters speak with the neural voice " + description_ + " (" +
                    std::to_string(*built) + " Hz, ONNX Runtime " + platform::speech::OnnxSession::RuntimeVersion() + ")");
        // An NPCVoice that already exists holds its own list of keys and must be given the new
        // one.
        if (auto* voice = Scripts::NPC::NPCVoice::instance.get()) voice->voiceModelKeys = {modelKey_};
        Settle();
    });
}

// Reached from Resolve, Downloaded and a failed build, so description_ must be set before any of
// them can fail.
void ProgramVoice::FallBack(const std::string& why) {
    modelKey_ = fallback_;
    engine::LogWarning("voice: the neural voice " + description_ + " cannot speak (" + why + "); the espeak-ng voice \"" +
                       fallback_ + "\" speaks instead");
    if (auto* voice = Scripts::NPC::NPCVoice::instance.get()) voice->voiceModelKeys = {modelKey_};
    Settle();
}

void ProgramVoice::Settle() {
    settled_ = true;
    // The list is moved out first: a callback may call WhenSettled again, which must not change
    // the vector being walked. As settled_ is already true, such a call runs at once.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& settled : waiting) engine::Guarded("voice: a wait for the voice", settled);
}

// An empty function is dropped, since calling it would throw.
void ProgramVoice::WhenSettled(std::function<void()> settled) {
    if (!settled) return;
    if (settled_) {
        settled();
        return;
    }
    waiting_.push_back(std::move(settled));
}

void ProgramVoice::WaitForSpeech() {
    if (stuck_) return;
    // Generous: the neural voice of a sanitizer build on a busy two-core machine takes well over a
    // minute for a long line; the bound is only there so that a hung engine cannot hold the run.
    const auto bound = std::chrono::minutes(5);
    // The bound applies to each engine separately, and espeak-ng is not waited for when the neural
    // engine has timed out.
    if (neural_->WaitUntilIdle(bound) && espeak_->WaitUntilIdle(bound)) return;
    // Never reset, so the later frames of the run skip the wait instead of each paying for the
    // timeout again.
    stuck_ = true;
    engine::LogWarning("voice: the speech engine has been busy for five minutes; the run goes on without waiting for it");
}

}  // namespace app
