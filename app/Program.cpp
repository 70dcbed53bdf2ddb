#include "app/Program.h"

#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <variant>

#include "app/ModelTool.h"
#include "app/ProgramAds.h"
#include "app/ProgramAuth.h"
#include "app/ProgramCloud.h"
#include "app/ProgramVoice.h"
#include "app/SaveTool.h"
#include "app/automation/ScriptRunner.h"
#include "app/scenes/Scenes.h"
#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/audio/WavFileAudioOutput.h"
#include "engine/backend/headless/FrameLoop.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/net/WebRequest.h"
#include "engine/render/ScreenCapture.h"
#include "engine/resources/FolderLock.h"
#include "engine/resources/Paths.h"
#include "engine/services/EngineServices.h"
#include "engine/storage/SettingsStore.h"
#include "platform/device/DesktopGallery.h"
#include "platform/device/DesktopHaptics.h"
#include "platform/device/Haptics.h"
#include "platform/llm/LocalModel.h"
#include "platform/models/ModelDownloads.h"
#include "platform/stt/SpeechInput.h"
#include "src/conversation/OpenAI.h"
#ifdef CH_HAVE_WINDOW
#include "engine/backend/sdl/SdlAudioCapture.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlBackend.h"
#endif

namespace app {
namespace {

void Say(const std::string& message) { std::fprintf(stderr, "companion-house: %s\n", message.c_str()); }

// A --fast run lets no game time pass while a web request is on the wire, as it does for speech,
// so a script's waits mean the same on a loaded machine. A request counts until its answer has
// been handed over on the main thread, so the waiting hands over what has arrived (as the next
// frame would first thing). A server that keeps a request for a minute ends the waiting for the
// rest of the run.
// The same holds for the local language model, which writes slower than --fast steps game time:
// its replies are waited for (their pieces handed over as they come) before each frame too.
class OutsideWait {
public:
    OutsideWait(std::function<bool()> busy, std::chrono::seconds limit, std::string gaveUp)
        : busy_(std::move(busy)), limit_(limit), gaveUp_(std::move(gaveUp)) {}

    void BeforeFrame() {
        if (stuck_) return;
        const auto giveUp = std::chrono::steady_clock::now() + limit_;
        while (busy_()) {
            if (auto queue = engine::MainThread::CurrentQueue().lock(); queue && queue->Drain() > 0) continue;
            if (std::chrono::steady_clock::now() > giveUp) {
                stuck_ = true;
                engine::LogWarning(gaveUp_);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    std::function<bool()> busy_;
    std::chrono::seconds limit_;
    std::string gaveUp_;
    bool stuck_ = false;
};

bool DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "offscreen") return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// What a run draws with: a window, an offscreen renderer (a headless run asked for pictures) or
// nothing. `reason` says why there is no renderer, for the message of a screenshot that fails.
struct Renderer {
    bool headless = true;
#ifdef CH_HAVE_WINDOW
    std::unique_ptr<engine::SdlBackend> window;
#endif
    std::unique_ptr<engine::HeadlessBackend> input;
    std::string reason;

    // Writes the last frame drawn as a PNG, making its folder first.
    engine::Result<void> Screenshot(const std::filesystem::path& file) const {
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            return engine::Fail(engine::ErrorKind::Io,
                                "the folder " + file.parent_path().string() + " cannot be created: " + ec.message());
        }
#ifdef CH_HAVE_WINDOW
        if (window) {
            auto saved = window->SaveScreenshot(file.string());
            if (saved) return saved;
            return engine::Fail(saved.error().kind,
                                "no screenshot was written to " + file.string() + ": " + saved.error().text);
        }
#endif
        return engine::Fail(engine::ErrorKind::Unavailable, "no screenshot was written to " + file.string() + ": " + reason);
    }
};

Renderer OpenRenderer(engine::Application& application, const CommandLine& cl, bool wantsPictures) {
    Renderer renderer;
    renderer.headless = cl.headless;
    if (!renderer.headless && !DisplayAvailable()) {
        Say("no display found, running headless");
        renderer.headless = true;
    }
#ifdef CH_HAVE_WINDOW
    engine::SdlWindowOptions options;
    options.width = cl.windowWidth;
    options.height = cl.windowHeight;
    if (!renderer.headless) {
        auto opened = engine::SdlBackend::Create(application, options);
        if (opened) {
            renderer.window = std::move(opened).value();
        } else {
            Say(opened.error().text + ", running headless");
            renderer.headless = true;
        }
    } else if (wantsPictures) {
        // A headless run that is asked for a picture draws offscreen at the --window size; it
        // stays headless in every other way (no sound card, input only from the script).
        options.hidden = true;
        options.offscreen = true;
        options.vsync = false;
        auto opened = engine::SdlBackend::Create(application, options);
        if (opened) {
            renderer.window = std::move(opened).value();
        } else {
            renderer.reason = "a headless run draws offscreen, and that failed here (" + opened.error().text +
                              "); run with a display, or under xvfb-run without --headless";
        }
    }
#else
    if (!renderer.headless) Say("this build has no window backend, running headless");
    renderer.headless = true;
    renderer.reason = "this build has no window backend, so nothing is drawn; build it with SDL2 and OpenGL";
#endif
#ifdef CH_HAVE_WINDOW
    if (!renderer.window)
#endif
        renderer.input = std::make_unique<engine::HeadlessBackend>(application);
    if (renderer.reason.empty()) renderer.reason = "this run draws nothing";
    return renderer;
}

}  // namespace

int Program::Main(int argc, const char* const* argv) {
    Program program;
    if (auto stop = program.ReadCommandLine(argc, argv)) return *stop;
    if (auto stop = program.LoadScript()) return *stop;
    if (auto stop = program.ReadConfiguration()) return *stop;
    if (auto stop = program.ClaimDataFolder()) return *stop;
    program.OpenLogAndStore();
    const int status = program.Play();
    program.Close();
    return status;
}

int Main(int argc, const char* const* argv) { return Program::Main(argc, argv); }

Program::Program() = default;
Program::~Program() = default;

std::optional<int> Program::ReadCommandLine(int argc, const char* const* argv) {
    cl_ = ParseCommandLine(argc, argv);
    if (!cl_.error.empty()) {
        Say(cl_.error);
        return kRefused;
    }
    if (cl_.help) {
        std::fputs(UsageText().c_str(), stdout);
        return kOk;
    }
    if (!cl_.command.empty()) return cl_.command[0] == "model" ? RunModelTool(cl_.command) : RunSaveTool(cl_.command);
    return std::nullopt;
}

std::optional<int> Program::LoadScript() {
    // A script is read whole before the game starts, so a mistake on any line costs no play time.
    if (!cl_.script) return std::nullopt;
    auto script = automation::ScriptParser::Load(*cl_.script);
    if (!script) {
        Say("script " + *cl_.script + " failed at " + script.error().text);
        return kFailed;
    }
    script_ = std::move(script).value();
    return std::nullopt;
}

std::optional<int> Program::ReadConfiguration() {
    // The --config file, else the player's own file when there is one. A file that is there but
    // cannot be used stops the program: playing on with features silently off would hide it.
    const auto own = engine::Paths::ConfigFile();
    std::error_code ec;
    engine::Result<engine::Config> config = cl_.configFile                    ? engine::Config::Load(*cl_.configFile)
                                            : std::filesystem::exists(own, ec) ? engine::Config::Load(own)
                                                                               : engine::Config();
    if (!config) {
        Say(config.error().text);
        return kRefused;
    }
    config_ = std::move(config).value();
    return std::nullopt;
}

std::optional<int> Program::ClaimDataFolder() {
    if (cl_.dataDir) engine::Paths::SetDataDir(*cl_.dataDir);
    const auto folder = engine::Paths::DataDirLocation();
    if (auto prepared = engine::Paths::PrepareDataDir(); !prepared) {
        Say("the data folder " + folder.string() + " " + prepared.error().text +
            "; nothing could be saved there, so the game does not start");
        return kRefused;
    }
    // Two games on one folder would each save over the other's house, the last one silently winning.
    auto lock = engine::FolderLock::Acquire(folder);
    if (!lock) {
        Say("the data folder " + folder.string() + " cannot be used: " + lock.error().text +
            "; close that one, or give this one its own --data-dir");
        return kRefused;
    }
    lock_ = std::move(lock).value();
    return std::nullopt;
}

void Program::OpenLogAndStore() {
    // A player's terminal shows what needs their attention; the detail is in the log file.
    engine::Logger::SetStderrLevel(cl_.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    engine::Logger::SetFile((engine::Paths::DataDir() / "companion-house.log").string());
    // Answers are logged by size only; a developer debugging a service can ask for them whole.
    if (const char* bodies = std::getenv("COMPANION_LOG_BODIES"); bodies && std::string_view(bodies) == "1")
        engine::Logger::SetWholeBodies(true);
    settings_ = ProgramSettings::Read(*config_);
    config_->Report();
    // The local language model is made ready on first use (download, conversion, loading).
    platform::llm::LocalModel::SetShared(
        std::make_shared<platform::llm::LocalModel>(settings_.local, platform::models::ModelDownloads::Shared()));
    // So is the speech recogniser of the chat's talk button, at its first recording.
    platform::stt::SpeechInput::SetShared(
        std::make_shared<platform::stt::SpeechInput>(settings_.voice.input, platform::models::ModelDownloads::Shared()));
    if (auto store = engine::SettingsStore::Open(engine::Paths::DataDir()))
        store_ = std::move(store).value();
    else
        engine::LogError(store.error().text + "; nothing will be saved");
    engine::SettingsStore::SetCurrent(store_.get());
}

bool Program::WantsPictures() const {
    if (cl_.screenshot) return true;
    if (!script_) return false;
    for (const auto& line : *script_)
        if (std::holds_alternative<automation::commands::Screenshot>(line.command)) return true;
    return false;
}

int Program::Play() {
    int status = kOk;
    engine::Application application;
    engine::AddEngineServices(application);
    Renderer renderer = OpenRenderer(application, cl_, WantsPictures());

    // With a window the sound card pulls the mix; otherwise the mix is pushed into nothing at
    // the pace of the frames. The device is declared after the audio system so it closes first.
    // --audio-out pushes the mix through a WAV file in front of the output (a device that
    // pulls cannot be copied from, so such a run is heard only in the file).
    const bool pullAudio = !renderer.headless && !cl_.audioOut;
    std::unique_ptr<engine::AudioOutput> pushedAudio;
    if (!pullAudio) pushedAudio = std::make_unique<engine::NullAudioOutput>();
    if (cl_.audioOut) pushedAudio = std::make_unique<engine::WavFileAudioOutput>(*cl_.audioOut, std::move(pushedAudio));
    engine::AudioSystem audio(application, std::move(pushedAudio));
    if (cl_.audioOut && !renderer.headless) engine::Log("audio: the mix goes to " + *cl_.audioOut + ", not to the sound card");
    // The sound card is opened once the first frames are shown (see beforeFrame): opening it
    // (a sound server to reach) is off the way to the first picture, and nothing plays before.
#ifdef CH_HAVE_WINDOW
    std::unique_ptr<engine::SdlAudioDevice> audioDevice;
    auto openSoundCard = [&] {
        if (!pullAudio) return;
        auto opened = engine::SdlAudioDevice::Open(audio.mixer());
        if (opened) {
            audioDevice = std::move(opened).value();
            engine::Log("audio: " + audioDevice->driver() + ", " + std::to_string(audioDevice->sampleRate()) + " Hz");
        } else {
            engine::LogWarning("audio: " + opened.error().text + "; the game plays without sound");
            audio.mixer().SetOutput(std::make_unique<engine::NullAudioOutput>());
        }
    };
#else
    auto openSoundCard = [] {};
#endif
    // The microphone for the chat's talk button: SDL's capture device with a window; a headless
    // run has none (automation speaks into the game with speak-into instead).
    std::unique_ptr<engine::AudioCapture> microphone;
#ifdef CH_HAVE_WINDOW
    if (!renderer.headless) {
        auto opened = engine::SdlAudioCapture::Open();
        if (opened) {
            engine::Log("microphone: " + opened.value()->deviceName());
            microphone = std::move(opened).value();
        } else {
            engine::Log("microphone: " + opened.error().text);
            microphone = std::make_unique<engine::NoAudioCapture>(opened.error().text);
        }
    }
#endif
    if (!microphone) microphone = std::make_unique<engine::NoAudioCapture>("no microphone in a headless run");
    engine::AudioCapture::SetCurrent(microphone.get());
    struct MicrophoneReset {
        ~MicrophoneReset() { engine::AudioCapture::SetCurrent(nullptr); }
    } microphoneReset;
    // The runner exists before scene 0 loads so that expect-log also sees start-up lines.
    std::unique_ptr<automation::ScriptRunner> runner;
    if (script_) {
        automation::ScriptRunner::Options options;
        options.screenshot = [&renderer](const std::filesystem::path& file) { return renderer.Screenshot(file); };
        runner = std::make_unique<automation::ScriptRunner>(std::move(*script_), std::move(options));
    }
    // Game code's own screenshots (the item capture tool) go through the same renderer.
    engine::ScreenCapture::SetWriter(
        [&renderer](const std::filesystem::path& file) -> engine::Result<void> { return renderer.Screenshot(file); });
    struct WriterReset {
        ~WriterReset() { engine::ScreenCapture::SetWriter(nullptr); }
    } writerReset;
    // The voices and the speech engine, before any scene can speak.
    ProgramVoice voice(settings_.voice);
    // The advertising client, before the game scene can make its rewarded-video manager.
    ProgramAds ads(settings_.ads);
    // The account service, before the game scene's sign-in manager looks for it.
    ProgramAuth auth(settings_.firebase, settings_.google);
    // The records and backups of whoever signs in there.
    ProgramCloud cloud(settings_.firebase, settings_.cloud, auth.service());
    // A desktop has no vibration motor and keeps saved pictures in the pictures folder.
    platform::device::DesktopHaptics haptics;
    platform::device::Haptics::SetCurrent(&haptics);
    struct HapticsReset {
        ~HapticsReset() { platform::device::Haptics::SetCurrent(nullptr); }
    } hapticsReset;
    platform::device::DesktopGallery gallery;
    // Scene 1 is built with what this run chose, and nothing else.
    GameServices services;
    services.auth = &auth.service();
    services.google = auth.google();
    services.account = &cloud.account();
    services.documents = cloud.documents();
    services.files = cloud.files();
    services.ads = &ads.client();
    services.adsSettings = settings_.ads;
    services.gallery = &gallery;
    services.completion = settings_.openai;
    services.conversation = settings_.conversation;
    services.voice = &voice;
    services.fallbackVoice = settings_.voice.fallback;
    services.automation = runner != nullptr;
    RegisterScenes(application.scenes(), services);
    application.scenes().LoadSceneImmediate(0);

    engine::RunLimits limits;
    limits.frames = cl_.frames;
    limits.seconds = cl_.seconds;
    limits.fast = cl_.fast;
    OutsideWait network([] { return engine::WebRequest::ActiveCount() > 0; }, std::chrono::seconds(60),
                        "web: a request has been on the wire for a minute; the run goes on without waiting for it");
    OutsideWait localReplies([] { return Scripts::NPC::OpenAI::LocalRepliesInFlight() > 0; }, std::chrono::minutes(10),
                             "local model: a reply has taken ten minutes; the run goes on without waiting for it");
    OutsideWait recognitions([] { return platform::stt::SpeechInput::InFlight() > 0; }, std::chrono::minutes(10),
                             "speech recognition: a recording has taken ten minutes; the run goes on without waiting for it");
    // The sound card is opened and the neural voice built once the first two frames are shown
    // (the start-up scene's and the start menu's), off the way to the first picture; nothing
    // plays before, and the fallback voice speaks until the neural one is built.
    long framesShown = 0;
    engine::FrameLoop::BeforeFrame beforeFrame = [&] {
        if (framesShown++ == 2) {
            openSoundCard();
            voice.StartBuilding();
        }
        if (cl_.fast) voice.WaitForSpeech();
        if (cl_.fast) network.BeforeFrame();
        if (cl_.fast) localReplies.BeforeFrame();
        if (cl_.fast) recognitions.BeforeFrame();
        return runner ? runner->BeforeFrame() : true;
    };
    engine::FrameLoop::Run(application, limits, beforeFrame);

    // Each outcome is reported on its own: a failed script does not unmake a picture taken after it.
    if (runner) {
        runner->Interrupted(application.quitRequested() ? "the game quit" : "the run reached its --frames or --seconds limit");
        if (const auto& failure = runner->failure()) {
            Say("script " + *cl_.script + " failed at " + failure->Describe());
            status = kFailed;
        }
    }
    if (cl_.screenshot) {
        if (const auto shot = renderer.Screenshot(*cl_.screenshot); !shot) {
            Say(shot.error().text);
            status = kFailed;
        }
    }
    // The scene goes before the window, so nothing is left drawing into a closed context.
    application.scenes().UnloadAll();
    return status;
}

void Program::Close() {
    // The local model and the model downloads still running stop here, while the log and the
    // engine are still there.
    platform::llm::LocalModel::SetShared(nullptr);
    platform::stt::SpeechInput::SetShared(nullptr);
    platform::models::ModelDownloads::SetShared(nullptr);
    engine::SettingsStore::SetCurrent(nullptr);
    if (store_) store_->Save();
    store_.reset();
    engine::Logger::SetFile("");
    lock_.reset();
}

}  // namespace app
