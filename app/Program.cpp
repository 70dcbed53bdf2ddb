#include "app/Program.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/ProgramAds.h"
#include "app/ProgramSettings.h"
#include "app/ProgramVoice.h"
#include "app/automation/ScriptParser.h"
#include "app/automation/ScriptRunner.h"
#include "app/SaveTool.h"
#include "app/scenes/Scenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/audio/WavFileAudioOutput.h"
#include "engine/backend/headless/FrameLoop.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/resources/Paths.h"
#include "engine/storage/SettingsStore.h"
#ifdef CH_HAVE_WINDOW
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlBackend.h"
#endif

namespace app {
namespace {

bool DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "offscreen") return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// The --config file, else the player's own file when there is one. A file that is there but
// cannot be used stops the program: playing on with features silently off would hide the mistake.
std::optional<engine::Config> ReadConfiguration(const CommandLine& cl, std::string* error) {
    if (cl.configFile) return engine::Config::Load(*cl.configFile, error);
    const auto file = engine::Paths::ConfigFile();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return engine::Config();
    return engine::Config::Load(file, error);
}

}  // namespace

int Main(int argc, const char* const* argv) {
    const CommandLine cl = ParseCommandLine(argc, argv);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "companion-house: %s\n", cl.error.c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (!cl.command.empty()) return RunSaveTool(cl.command);

    // A script is read whole before the game starts, so a mistake on any line costs no play time.
    std::optional<automation::ScriptParser::Result> script;
    if (cl.script) {
        script = automation::ScriptParser::Load(*cl.script);
        if (script->error) {
            std::fprintf(stderr, "companion-house: script %s failed at %s\n", cl.script->c_str(), script->error->Describe().c_str());
            return 1;
        }
    }

    std::string configError;
    const std::optional<engine::Config> config = ReadConfiguration(cl, &configError);
    if (!config) {
        std::fprintf(stderr, "companion-house: %s\n", configError.c_str());
        return 2;
    }

    if (cl.dataDir) engine::Paths::SetDataDir(*cl.dataDir);
    engine::Logger::SetFile((engine::Paths::DataDir() / "companion-house.log").string());
    const ProgramSettings settings = ProgramSettings::Read(*config);
    config->Report();
    ProgramSettings::SetCurrent(&settings);
    auto store = engine::SettingsStore::Open(engine::Paths::DataDir());
    if (!store) {
        engine::LogError("the settings store could not be opened; nothing will be saved");
    }
    engine::SettingsStore::SetCurrent(store.get());

    int status = 0;
    {
        engine::Application application;
        RegisterScenes(application.scenes());

        bool headless = cl.headless;
        if (!headless && !DisplayAvailable()) {
            std::fprintf(stderr, "companion-house: no display found, running headless\n");
            headless = true;
        }
#ifdef CH_HAVE_WINDOW
        std::unique_ptr<engine::SdlBackend> window;
        if (!headless) {
            engine::SdlWindowOptions options;
            options.width = cl.windowWidth;
            options.height = cl.windowHeight;
            std::string error;
            window = engine::SdlBackend::Create(application, options, &error);
            if (!window) {
                std::fprintf(stderr, "companion-house: %s, running headless\n", error.c_str());
                headless = true;
            }
        }
#else
        if (!headless) {
            std::fprintf(stderr, "companion-house: this build has no window backend, running headless\n");
            headless = true;
        }
#endif
        std::unique_ptr<engine::HeadlessBackend> headlessBackend;
        if (headless) headlessBackend = std::make_unique<engine::HeadlessBackend>(application);

        // With a window the sound card pulls the mix; otherwise the mix is pushed into nothing at
        // the pace of the frames. The device is declared after the audio system so it closes first.
        // --audio-out pushes the mix through a WAV file in front of the output (a device that
        // pulls cannot be copied from, so such a run is heard only in the file).
        const bool pullAudio = !headless && !cl.audioOut;
        std::unique_ptr<engine::AudioOutput> pushedAudio;
        if (!pullAudio) pushedAudio = std::make_unique<engine::NullAudioOutput>();
        if (cl.audioOut) pushedAudio = std::make_unique<engine::WavFileAudioOutput>(*cl.audioOut, std::move(pushedAudio));
        engine::AudioSystem audio(application, std::move(pushedAudio));
        if (cl.audioOut && !headless) engine::Log("audio: the mix goes to " + *cl.audioOut + ", not to the sound card");
#ifdef CH_HAVE_WINDOW
        std::unique_ptr<engine::SdlAudioDevice> audioDevice;
        if (pullAudio) {
            std::string error;
            audioDevice = engine::SdlAudioDevice::Open(audio.mixer(), &error);
            if (audioDevice) {
                engine::Log("audio: " + audioDevice->driver() + ", " + std::to_string(audioDevice->sampleRate()) + " Hz");
            } else {
                engine::LogWarning(error + "; the game plays silently");
                audio.mixer().SetOutput(std::make_unique<engine::NullAudioOutput>());
            }
        }
#endif
        // The runner exists before scene 0 loads so that expect-log also sees start-up lines.
        std::unique_ptr<automation::ScriptRunner> runner;
        if (script) {
            automation::ScriptRunner::Options options;
#ifdef CH_HAVE_WINDOW
            if (window) {
                options.screenshot = [&window](const std::filesystem::path& file) -> std::string {
                    if (window->SaveScreenshot(file.string())) return {};
                    return "no screenshot was written to " + file.string() + " (the reason is in the log)";
                };
            }
#endif
            runner = std::make_unique<automation::ScriptRunner>(std::move(script->commands), std::move(options));
        }
        // The voices and the speech engine, before any scene can speak.
        ProgramVoice voice(settings.voice);
        // The advertising client, before the game scene can make its rewarded-video manager.
        ProgramAds ads(settings.ads);
        application.scenes().LoadSceneImmediate(0);

        engine::RunLimits limits;
        limits.frames = cl.frames;
        limits.seconds = cl.seconds;
        limits.fast = cl.fast;
        engine::FrameLoop::BeforeFrame beforeFrame;
        if (runner) beforeFrame = [&runner] { return runner->BeforeFrame(); };
        engine::FrameLoop::Run(application, limits, beforeFrame);

        if (runner) {
            runner->Interrupted(application.quitRequested() ? "the game quit" : "the run reached its --frames or --seconds limit");
            if (const auto& failure = runner->failure()) {
                std::fprintf(stderr, "companion-house: script %s failed at %s\n", cl.script->c_str(), failure->Describe().c_str());
                status = 1;
            }
        }

        if (cl.screenshot) {
#ifdef CH_HAVE_WINDOW
            if (!window || !window->SaveScreenshot(*cl.screenshot)) status = 1;
#else
            status = 1;
#endif
            if (status != 0) {
                std::fprintf(stderr, "companion-house: no screenshot written to %s%s\n", cl.screenshot->c_str(),
                             headless ? " (a headless run draws nothing)" : "");
            }
        }
        // The scene goes before the window, so nothing is left drawing into a closed context.
        application.scenes().UnloadAll();
    }
    engine::SettingsStore::SetCurrent(nullptr);
    ProgramSettings::SetCurrent(nullptr);
    if (store) store->Save();
    engine::Logger::SetFile("");
    return status;
}

}  // namespace app
