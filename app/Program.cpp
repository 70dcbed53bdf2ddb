#include "app/Program.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/CommandLine.h"
#include "app/SaveTool.h"
#include "app/scenes/Scenes.h"
#include "engine/backend/headless/FrameLoop.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/resources/Paths.h"
#include "engine/storage/SettingsStore.h"

namespace app {
namespace {

bool DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "offscreen") return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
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

    if (cl.dataDir) engine::Paths::SetDataDir(*cl.dataDir);
    engine::Logger::SetFile((engine::Paths::DataDir() / "companion-house.log").string());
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
        if (!headless) {
            std::fprintf(stderr, "companion-house: this build has no window backend yet, running headless\n");
        }
        engine::HeadlessBackend backend(application);
        application.scenes().LoadSceneImmediate(0);

        engine::RunLimits limits;
        limits.frames = cl.frames;
        limits.seconds = cl.seconds;
        limits.fast = cl.fast;
        engine::FrameLoop::Run(application, limits);
    }
    engine::SettingsStore::SetCurrent(nullptr);
    if (store) store->Save();
    engine::Logger::SetFile("");
    return status;
}

}  // namespace app
