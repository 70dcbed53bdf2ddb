/*
 * Runs the built game as a separate process and checks what shows from outside: its exit status,
 * its printed lines and the files in its data folder. A typical test makes a temporary folder,
 * puts the arguments into one string, calls RunGame and compares the result. Status 0 stands for a
 * run that went well, 1 for a failed script or an unreadable save, and 2 for a command line,
 * config file or data folder that cannot be used. To have two games at once, BackgroundGame keeps
 * one alive while RunGame starts the other, and WaitFor polls until the first has claimed its
 * folder. The command line parser and the step from the first scene to the second are tested
 * inside this process instead.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <thread>
#include <vector>
#include <string>

#include "app/CommandLine.h"
#include "app/scenes/Scenes.h"
#include "engine/core/SceneManager.h"
#include "src/data/UserDataJson.h"
#include "tests/app/GameProcess.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGameServices.h"

namespace {

using testing_support::GameRun;
using testing_support::RunGame;

TEST(ProgramTest, HeadlessRunStopsCleanlyAfterItsLimit) {
    testing_support::TempDir dir;
    EXPECT_EQ(RunGame("--headless --fast --frames 30 --data-dir " + dir.Str()).status, 0);
    // Uses the folder the first run has just left, so it also shows that a clean exit frees the
    // folder for the next game.
    EXPECT_EQ(RunGame("--headless --seconds 0.3 --data-dir " + dir.Str()).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "settings.db"));
}

TEST(ProgramTest, FlagsAreCheckedAndListed) {
    const GameRun help = RunGame("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* flag : {"--headless", "--data-dir", "--config", "--window", "--script", "--frames", "--seconds", "--fast",
                             "save normalize"})
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
    // Four different mistakes with the same status: an unknown flag, a flag without its value, a
    // size not written like 720x1280, and a word that is no command.
    EXPECT_EQ(RunGame("--no-such-flag").status, 2);
    EXPECT_EQ(RunGame("--frames").status, 2);
    EXPECT_EQ(RunGame("--window 12by4").status, 2);
    EXPECT_EQ(RunGame("frobnicate").status, 2);
}

TEST(ProgramTest, CommandLineParsesValues) {
    const char* argv[] = {"companion-house", "--window", "720x1280", "--frames", "5", "--seconds", "1.5", "--data-dir", "/tmp/x"};
    // The count is the program's name plus four flags with a value each, 1 + 4 * 2 = 9. It must
    // change together with the array above.
    const auto cl = app::ParseCommandLine(9, argv);
    ASSERT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_EQ(cl.windowWidth, 720);
    EXPECT_EQ(cl.windowHeight, 1280);
    EXPECT_EQ(cl.frames, 5);
    EXPECT_DOUBLE_EQ(*cl.seconds, 1.5);
    EXPECT_EQ(*cl.dataDir, "/tmp/x");
}

TEST(ProgramTest, SaveNormalizeRewritesWithTheGamesOwnWriter) {
    testing_support::TempDir dir;
    Scripts::Data::UserData data;
    Scripts::Data::CharacterData character;
    // The quotes and the line break have to be escaped in JSON, so a mistake in reading or writing
    // escapes would show up as changed output.
    character.name = "Mia \"M\"\n";
    // 1.25 has an exact binary form, so rounding cannot make the two texts differ.
    character.audioPitch = 1.25f;
    data.characters.emplace().push_back(std::make_shared<Scripts::Data::CharacterData>(character));
    const std::string written = Scripts::Data::UserDataJson::Write(data);
    const auto good = dir.Path() / "good.json";
    std::ofstream(good) << written;
    const GameRun normalized = RunGame("save normalize " + good.string());
    EXPECT_EQ(normalized.status, 0);
    // Compared byte for byte: a document from the game's own writer must come back unchanged,
    // without even an added line break.
    EXPECT_EQ(normalized.output, written);

    const auto spaced = dir.Path() / "spaced.json";
    // Shows what normalizing changes: the spaces go, the unknown member is dropped, members that
    // are absent are written as null, and the empty list stays an empty list.
    std::ofstream(spaced) << "{ \"characters\" : [ ], \"unknown\": 3 }";
    EXPECT_EQ(RunGame("save normalize " + spaced.string()).output, "{\"uid\":null,\"characters\":[],\"charactersPos\":null,\"rooms\":null}");

    const auto truncated = dir.Path() / "truncated.json";
    // Half of the text lacks at least the closing brace, so it can never be valid JSON.
    std::ofstream(truncated) << written.substr(0, written.size() / 2);
    const GameRun cut = RunGame("save normalize " + truncated.string(), testing_support::Capture::OutputAndErrors);
    EXPECT_EQ(cut.status, 1);
    // Said once, on one line: the file, that it is no save, and the reader's reason.
    EXPECT_EQ(std::count(cut.output.begin(), cut.output.end(), '\n'), 1) << cut.output;
    EXPECT_NE(cut.output.find(truncated.string() + " is not a readable save document: Saved game data is not valid JSON"),
              std::string::npos) << cut.output;
    // A file that is not there gives the same status as one that cannot be parsed.
    EXPECT_EQ(RunGame("save normalize " + (dir.Path() / "missing.json").string()).status, 1);
}

// One row of the table below. The label only names the row in a failure message.
struct Refusal {
    const char* label;
    const char* config;  // the --config file's text; null: the flag names a file that is not there
    const char* message;  // what the one line on standard error says
};

// A configuration that cannot be used stops the program before any scene starts: the data folder
// is not even made, and standard error has the one line that says why.
TEST(ProgramTest, AConfigFileThatCannotBeUsedStopsTheProgramWithStatusTwo) {
    const Refusal cases[] = {
        {"missing --config", nullptr, "cannot be read: No such file or directory"},
        {"malformed --config", "{\n  \"voice\": {\"model\": \"x\",}\n}", "is not valid JSON: line 2, column "},
        {"not sections", R"({"voice": "voices/en-male-1"})", "has \"voice\" that is not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::TempDir dir;
        const auto config = dir.Path() / "config.json";
        // With a null text nothing is written, so --config names a path that does not exist.
        if (c.config) std::ofstream(config) << c.config;
        const auto data = dir.Path() / "data";
        const GameRun run = RunGame("--headless --fast --frames 5 --data-dir " + data.string() + " --config " + config.string(),
                                    testing_support::Capture::OutputAndErrors);
        EXPECT_EQ(run.status, 2);
        // The end of the expected text is cut from the output itself, starting at the message.
        // What this checks is the part before it: the program's name, the file's path, and the
        // message straight after them. Details behind the message, such as the column, may vary.
        EXPECT_EQ(run.output, "companion-house: the config file " + config.string() + " " +
                                  run.output.substr(run.output.find(c.message)));
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_FALSE(std::filesystem::exists(data)) << "nothing started";
    }
}

TEST(ProgramTest, ThePlayersOwnConfigFileIsReadAndItsUnknownMembersNamed) {
    testing_support::TempDir dir;
    const auto own = dir.Path() / "xdg" / "companion-house" / "config.json";
    std::filesystem::create_directories(own.parent_path());
    // Both misspellings are deliberate. "modle" sits inside a known section and is reported with
    // that section's name in front, while "vioce" is an unknown section and is reported alone.
    std::ofstream(own) << R"({"voice": {"model": "voices/nobody", "modle": 1}, "vioce": {}})";
    // No --config is passed, so the file has to be found through XDG_CONFIG_HOME.
    // COMPANION_VOICE_MODEL is given here too, so that a value from the tester's own shell does
    // not take the place of the file's.
    const GameRun run = RunGame("--headless --fast --frames 5 --data-dir " + dir.Str(), testing_support::Capture::OutputAndErrors,
                                "XDG_CONFIG_HOME=" + (dir.Path() / "xdg").string() + " COMPANION_VOICE_MODEL=");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string log = testing_support::ReadFile(dir.Path() / "companion-house.log");
    // The model name appears only in the file, so this line in the log proves that the file was
    // read and its value used.
    EXPECT_NE(log.find("\"voices/nobody\" is not packed"), std::string::npos) << log;
    for (const char* unknown : {"\"voice.modle\"", "\"vioce\""}) {
        const auto first = log.find(unknown);
        EXPECT_NE(first, std::string::npos) << unknown << "\n" << log;
        // Searching again from one character past the first hit finds any second mention.
        EXPECT_EQ(log.find(unknown, first + 1), std::string::npos) << "named once: " << unknown;
    }
}

// One row of the table below. The folder is made by a function and not stored as a path, because
// each row gets its own temporary folder only when its turn comes.
struct FolderRefusal {
    const char* label;
    // Makes the data folder's path under the test's folder; null when the case cannot be made
    // here (a read-only folder is writable for root).
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)> make;
    // Part of a regular expression, unlike the message in Refusal, so ".*" can stand for the
    // changing path of the temporary folder.
    const char* reason;
};

// A data folder the game cannot save in stops it before any scene starts: one line naming the
// folder and the reason, status 2, and nothing written anywhere.
TEST(ProgramTest, ADataFolderThatCannotBeWrittenStopsTheProgramWithStatusTwo) {
    namespace fs = std::filesystem;
    const FolderRefusal cases[] = {
        {"a file", [](const fs::path& dir) -> std::optional<fs::path> {
             std::ofstream(dir / "save") << "not a folder";
             return dir / "save";
         }, "is a file, not a folder"},
        {"under a file", [](const fs::path& dir) -> std::optional<fs::path> {
             std::ofstream(dir / "save") << "not a folder";
             return dir / "save" / "data";
         }, "cannot be created: .*/save is a file, not a folder"},
        {"read-only folder", [](const fs::path& dir) -> std::optional<fs::path> {
             // Permission bits do not stop root from writing, so the game would start normally and
             // the row would fail.
             if (::geteuid() == 0) return std::nullopt;
             fs::create_directory(dir / "locked");
             // Read and execute without write: the folder can be entered and listed, but no file
             // can be created in it.
             fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
             return dir / "locked";
         }, "cannot be written: Permission denied"},
        {"read-only folder for every user", [](const fs::path&) -> std::optional<fs::path> {
             // The kernel's own folders refuse new files even to root.
             if (!fs::is_directory("/proc/1")) return std::nullopt;
             return fs::path("/proc/1");
         }, "cannot be written: "},
        {"folder that cannot be made", [](const fs::path&) -> std::optional<fs::path> {
             if (!fs::is_directory("/proc/1")) return std::nullopt;
             // The row before uses a folder that exists and refuses files. Here the folder itself
             // has to be created first, so the expected reason is "cannot be created".
             return fs::path("/proc/1/companion-house");
         }, "cannot be created: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::TempDir dir;
        const auto folder = c.make(dir.Path());
        // Rows that cannot be set up for this user or on this system are skipped without failing
        // the test.
        if (!folder) continue;
        const GameRun run = RunGame("--headless --fast --frames 5 --data-dir " + folder->string(),
                                    testing_support::Capture::OutputAndErrors);
        EXPECT_EQ(run.status, 2);
        // After the reason only the rest of that line and one line break are accepted, so a second
        // line of output fails the check.
        EXPECT_TRUE(std::regex_search(run.output, std::regex("^companion-house: the data folder " + folder->string() + " " +
                                                             c.reason + "[^\n]*\n$")))
            << run.output;
        // Gives the owner full rights again, so that the folder made read-only above does not get
        // in the way when the temporary folder is cleared.
        std::filesystem::permissions(dir.Path(), fs::perms::owner_all, fs::perm_options::add);
        if (fs::is_directory(dir.Path() / "locked")) fs::permissions(dir.Path() / "locked", fs::perms::owner_all);
        // In the rows where the path leads through a plain file, exists answers false and does not
        // throw, so the same two checks serve every row.
        EXPECT_FALSE(fs::exists(*folder / "settings.db"));
        EXPECT_FALSE(fs::exists(*folder / "companion-house.log"));
    }
}

// The game started in the background, as a second terminal would; killed with SIGKILL when the
// test is done with it.
class BackgroundGame {
public:
    // The argument array must hold non-const pointers and end with a null pointer. The pointers
    // refer to the strings in args, which is enough because the child has its own copy by the time
    // posix_spawn returns.
    explicit BackgroundGame(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(CH_GAME_BINARY));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's output goes to /dev/null, so it does not mix with the test's own. The opened
        // files take the places of descriptors 1 and 2 in the child only.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawn returns the error number directly and zero on success. After a failure the
        // id is set to -1, which the test checks for and Kill skips.
        if (posix_spawn(&pid_, CH_GAME_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Makes sure that no game outlives the test, even when an ASSERT leaves it early. After an
    // explicit Kill this does nothing.
    ~BackgroundGame() { Kill(); }

    pid_t pid() const { return pid_; }
    // SIGKILL: the game gets no chance to tidy up, as in a crash.
    void Kill() {
        // This guard matters: kill with -1 would signal every process the user is allowed to
        // signal, and with 0 the test's own process group.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        // Waiting collects the child, so when Kill returns the process is gone and its locks are
        // released. Without this, a game started next could still find the folder in use.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The system may give a collected id to another process, so it must not be signalled
        // again.
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Waits for a condition another process brings about; the bound is generous so a loaded machine
// only makes it slower.
bool WaitFor(const std::function<bool()>& condition) {
    // The steady clock is not moved by changes to the system time, which could otherwise end the
    // wait too early or too late.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The condition is tested before the deadline, so it is tried at least once and a result that
    // is already there returns without sleeping.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(ProgramTest, ASecondGameOnTheSameDataFolderIsRefusedUntilTheFirstIsGoneEvenByKill) {
    testing_support::TempDir dir;
    // No frame or time limit is given, so this game keeps the folder until it is killed.
    BackgroundGame first({"--headless", "--data-dir", dir.Str()});
    ASSERT_GT(first.pid(), 0);
    const auto lockFile = dir.Path() / "companion-house.lock";
    // The first game writes its process id once the folder is its own.
    ASSERT_TRUE(WaitFor([&] { return testing_support::ReadFile(lockFile) == std::to_string(first.pid()) + "\n"; }));

    const std::string args = "--headless --fast --frames 5 --data-dir " + dir.Str();
    const GameRun refused = RunGame(args, testing_support::Capture::OutputAndErrors);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.output, "companion-house: the data folder " + dir.Str() +
                                  " cannot be used: it is in use by another running companion-house (process " +
                                  std::to_string(first.pid()) + "); close that one, or give this one its own --data-dir\n");

        {
        // Run while the first game is still alive: the refusal belongs to the folder, not to the
        // program as a whole.
        testing_support::TempDir other;
        EXPECT_EQ(RunGame("--headless --fast --frames 5 --data-dir " + other.Str()).status, 0) << "another folder is free";
    }

    first.Kill();
    // The file is still there, so its mere presence cannot be what refuses a second game. The next
    // run has to start in spite of it.
    ASSERT_TRUE(std::filesystem::exists(lockFile)) << "a killed game leaves its lock file behind";
    const GameRun allowed = RunGame(args, testing_support::Capture::OutputAndErrors);
    EXPECT_EQ(allowed.status, 0) << allowed.output;
    EXPECT_EQ(allowed.output.find("in use"), std::string::npos) << allowed.output;
}

#ifdef CH_HAVE_WINDOW
TEST(ProgramTest, AFailedScriptAndAWrittenScreenshotAreEachReportedAsTheyAre) {
    testing_support::TempDir dir;
    const auto script = dir.Path() / "fails.script";
    std::ofstream(script) << "frames 3\nexpect-text Nowhere/Label ^never$\n";
    const auto shot = dir.Path() / "shot.png";
    const GameRun run = RunGame("--headless --fast --frames 300 --data-dir " + dir.Str() + " --script " + script.string() +
                                " --screenshot " + shot.string(), testing_support::Capture::OutputAndErrors);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("failed at line 2"), std::string::npos) << run.output;
    // The failed script decides the status, but the screenshot is still written, and the output
    // must not claim otherwise.
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(run.output.find("no screenshot"), std::string::npos) << run.output;
}
#endif

TEST(ProgramTest, SaveWithoutItsCommandOrFileShowsTheUsageOfSave) {
    // The word alone, the command without its file, and an unknown command with a file all lead to
    // the same usage text.
    for (const char* args : {"save", "save normalize", "save frobnicate x"}) {
        SCOPED_TRACE(args);
        const GameRun run = RunGame(args, testing_support::Capture::OutputAndErrors);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.output.find("usage: companion-house save normalize FILE"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("unknown command"), std::string::npos) << run.output;
    }
    // For contrast, an unknown first word is reported by name and not answered with the usage of
    // save.
    const GameRun other = RunGame("frobnicate", testing_support::Capture::OutputAndErrors);
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.output.find("unknown command frobnicate"), std::string::npos) << other.output;
}

TEST(ProgramTest, ANormalRunSaysNothingAPlayerCannotUse) {
    testing_support::TempDir dir;
    // Configured as a player would for a local completion server (nothing listens there: no line
    // is sent in 120 frames).
    const GameRun run = RunGame("--headless --fast --frames 120 --data-dir " + dir.Str(), testing_support::Capture::OutputAndErrors,
                                "COMPANION_OPENAI_API_KEY=program-test-key COMPANION_OPENAI_ENDPOINT=http://127.0.0.1:9/ "
                                "COMPANION_OPENAI_IMAGE_ENDPOINT=http://127.0.0.1:9/");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "") << "a headless run that goes well prints nothing";
    // --verbose brings the detail back, and the log file keeps it either way.
    const GameRun verbose = RunGame("--headless --fast --frames 30 --verbose --data-dir " + dir.Str(),
                                    testing_support::Capture::OutputAndErrors,
                                    "COMPANION_OPENAI_API_KEY=program-test-key COMPANION_OPENAI_ENDPOINT=http://127.0.0.1:9/ "
                                    "COMPANION_OPENAI_IMAGE_ENDPOINT=http://127.0.0.1:9/");
    // The two messages are searched for as one text, so they must follow each other directly, with
    // no other line between them.
    EXPECT_NE(verbose.output.find("Firebase initializing...\nAuth State Changed\n"), std::string::npos) << verbose.output;
    std::ifstream logFile(dir.Path() / "companion-house.log");
    // Stream buffer iterators read the whole file, spaces and line breaks included. The extra
    // parentheses keep the compiler from taking this line for a function declaration.
    const std::string logged((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("Auth State Changed"), std::string::npos) << logged;
}

// With no completion service the characters answer with the game's own model: nothing to warn
// about; the log file says which brain is used.
TEST(ProgramTest, AGameWithoutACompletionServiceUsesItsOwnModelQuietly) {
    testing_support::TempDir dir;
    // Naming the three variables here keeps a completion service set up in the tester's own
    // environment out of this run.
    const GameRun run = RunGame("--headless --fast --frames 30 --data-dir " + dir.Str(), testing_support::Capture::OutputAndErrors,
                                "COMPANION_OPENAI_API_KEY= COMPANION_OPENAI_ENDPOINT= COMPANION_OPENAI_IMAGE_ENDPOINT=");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    std::ifstream logFile(dir.Path() / "companion-house.log");
    const std::string logged((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    // Together with the empty output above, this shows that the choice is recorded in the log file
    // but not printed to the player.
    EXPECT_NE(logged.find("the characters reply with the game's own language model"), std::string::npos) << logged;
}

using StartupTest = testing_support::EngineTest;

TEST_F(StartupTest, SceneZeroLoadsTheGameScene) {
    // Declared before the scenes are registered with it and kept until the test ends, so the
    // services are there for both scenes.
    testing_support::TestGameServices services(dataDir());
    app::RegisterScenes(app().scenes(), services.services());
    // Scene 0 is active as soon as this returns. It moves on by itself: one Step is enough to make
    // scene 1 the active one, with no input from the test.
    ASSERT_TRUE(app().scenes().LoadSceneImmediate(0));
    EXPECT_EQ(engine::SceneManager::ActiveScene()->buildIndex(), 0);
    Step();
    EXPECT_EQ(engine::SceneManager::ActiveScene()->buildIndex(), 1);
}

}  // namespace
