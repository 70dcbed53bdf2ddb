#pragma once
// The program: reads the command line, the script, the configuration and the data folder, then
// plays the game with the headless or the window backend until it quits or reaches its limit.
// Each step before the game either lets the program go on or ends it with its exit status; the
// status of a run that played is decided once, at its end, from every check that failed.
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/ProgramSettings.h"
#include "app/automation/ScriptParser.h"
#include "engine/core/Config.h"

namespace engine {
class FolderLock;
class SettingsStore;
}  // namespace engine

namespace app {

class Program {
public:
    enum Status : int {
        kOk = 0,
        kFailed = 1,   // a script line or a screenshot failed, a tool's input was unusable
        kRefused = 2,  // the command line, the configuration or the data folder cannot be used
    };

    static int Main(int argc, const char* const* argv);

    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

private:
    // The steps in order. A step that returns a status ends the program with it.
    std::optional<int> ReadCommandLine(int argc, const char* const* argv);
    std::optional<int> LoadScript();
    std::optional<int> ReadConfiguration();
    std::optional<int> ClaimDataFolder();
    void OpenLogAndStore();
    int Play();
    void Close();

    // A picture is asked for by --screenshot or by a screenshot line of the script.
    bool WantsPictures() const;

    CommandLine cl_;
    std::optional<std::vector<automation::ScriptCommand>> script_;
    std::optional<engine::Config> config_;
    ProgramSettings settings_;
    std::unique_ptr<engine::FolderLock> lock_;
    std::unique_ptr<engine::SettingsStore> store_;
};

int Main(int argc, const char* const* argv);

}  // namespace app
