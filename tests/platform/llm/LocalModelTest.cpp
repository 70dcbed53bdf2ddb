/*
 * Follows a local model from its setting to a loaded LanguageModel: found in the hub cache or at a
 * path, converted if need be, then loaded. The tests build an offline hub and a cached repo under
 * the same data folder, ask a LocalModel through WhenReady, and step the app until the Outcome is
 * filled. They check that askers share one preparation, that cancelling leaves nothing behind, and
 * that a failure is followed by a new try.
 */
#include "platform/llm/LocalModel.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/llm/GgufConverter.h"
#include "tests/platform/llm/TinyLlama.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StepUntil.h"

namespace platform::llm {
namespace {

using engine::ErrorKind;
using testing_support::StepUntil;

class LocalModelTest : public testing_support::EngineTest {
protected:
    // An offline hub whose cache holds only what the test puts there.
    std::shared_ptr<platform::models::ModelDownloads> OfflineDownloads() {
        platform::models::HubSettings settings;
        // Must be the folder that CacheTinyRepo writes to, or the hub would not see the files.
        settings.cache = dataDir() / "hub";
        settings.offline = true;
        return std::make_shared<platform::models::ModelDownloads>(std::make_shared<platform::models::ModelHub>(settings));
    }

    // The tiny model's files as a snapshot of `repo` in the hub cache layout.
    std::filesystem::path CacheTinyRepo(const std::string& repo) {
        // The cache names a repo's folder with dashes for the slash: "tiny/SmolLM2-tiny" becomes
        // "models--tiny--SmolLM2-tiny". The name must contain a slash, since replace throws when
        // find gives npos.
        std::string folder = "models--" + repo;
        folder.replace(folder.find('/'), 1, "--");
        const auto base = dataDir() / "hub" / folder;
        testing_support::TinyLlama::Write(base / "snapshots" / "0123456789abcdef0123456789abcdef01234567");
        std::filesystem::create_directories(base / "refs");
        // The ref holds the commit that "main" points to, and it must equal the snapshot folder's
        // name, because that is how the cache leads from a branch to its files.
        std::ofstream(base / "refs" / "main") << "0123456789abcdef0123456789abcdef01234567";
        return base / "snapshots" / "0123456789abcdef0123456789abcdef01234567";
    }

    LocalSettings Settings(const std::string& model) {
        LocalSettings settings;
        settings.model = model;
        settings.threads = 1;
        settings.contextTokens = 256;
        return settings;
    }

    // The optional stays empty until the callback has run, which is what Wait looks for and what
    // lets Ask notice a second call.
    struct Outcome {
        std::optional<engine::Result<std::shared_ptr<LanguageModel>>> result;
    };
    // The callback keeps a reference to the outcome, so the outcome has to live until the answer
    // has come.
    void Ask(LocalModel& local, Outcome& outcome) {
        local.WhenReady([&outcome](engine::Result<std::shared_ptr<LanguageModel>> r) {
            EXPECT_TRUE(engine::MainThread::IsMainThread());
            EXPECT_FALSE(outcome.result.has_value()) << "called twice";
            outcome.result = std::move(r);
        });
    }
    bool Wait(const Outcome& o) { return StepUntil(app(), [&] { return o.result.has_value(); }); }
};

TEST_F(LocalModelTest, ConvertsACachedSafetensorsRepoOnceAndSharesTheModel) {
    const auto snapshot = CacheTinyRepo("tiny/SmolLM2-tiny");
    LocalModel local(Settings("tiny/SmolLM2-tiny"), OfflineDownloads());
    std::vector<platform::models::FileRef> asked;
    // Stands in for the download: it maps each file asked for to its place in the snapshot and
    // reports back before it returns. It also records the request, which should be for the config,
    // the two tokenizer files and the weights.
    local.SetFetcher([&](std::vector<platform::models::FileRef> files, LocalModel::FetchDone done) {
        asked = files;
        std::vector<std::filesystem::path> paths;
        for (const auto& f : files) paths.push_back(snapshot / f.file);
        done(paths);
    });
    Outcome first, second;
    Ask(local, first);
    // Asked before the app has been stepped, so this request has to join the preparation that the
    // first one began.
    Ask(local, second);
    ASSERT_TRUE(Wait(first) && Wait(second));
    ASSERT_TRUE(first.result->ok()) << first.result->error().text;
    ASSERT_TRUE(second.result->ok());
    // These are shared pointers, so equality means the very same model and not two loads of one
    // file.
    EXPECT_EQ(first.result->value(), second.result->value());
    EXPECT_EQ(local.stage(), LocalModel::Stage::Ready);
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_TRUE(std::filesystem::is_regular_file(LocalModelFiles::ConvertedPath(snapshot)));

    Outcome later;
    Ask(local, later);  // ready: answered at once
    // There is no Wait here: the callback must have run inside Ask, as the model is already
    // loaded.
    ASSERT_TRUE(later.result && later.result->ok());
    EXPECT_EQ(later.result->value(), local.Loaded());
}

// The program's download panel shows the conversion and the loading as steps with a Cancel; here
// a presenter stands in for the panel and presses Cancel as soon as the step shows, and again
// when the model is a GGUF file that only loads. Cancelled, nothing half made stays in the cache,
// the asker hears why, and the next asker gets the model.
TEST_F(LocalModelTest, CancelDuringTheConversionOrTheLoadingStopsItAndTheNextAskerStartsAgain) {
    const auto snapshot = CacheTinyRepo("tiny/SmolLM2-tiny");
    // Kept outside the hub cache and named by its path, so the second round has nothing to convert
    // and shows only the loading step.
    const auto gguf = dataDir() / "tiny.gguf";
    {
        ConvertOptions options;
        options.preTokenizer = "smollm";
        ASSERT_TRUE(GgufConverter::Convert(snapshot, gguf, options));
    }
    for (const std::string& model : {std::string("tiny/SmolLM2-tiny"), gguf.string()}) {
        SCOPED_TRACE(model);
        auto downloads = OfflineDownloads();
        platform::models::ModelDownloads::SetShared(downloads);
        std::vector<std::string> shown;
        int ended = 0;
        // Only the first step shown is cancelled. The second request in each round then runs
        // through to a loaded model.
        bool cancelNext = true;
        platform::models::ModelDownloads::SetStepPresenter([&](std::string, std::string line, std::function<void()> cancel) {
            shown.push_back(line);
            // Cancel is called before the presenter has returned its view, the earliest moment
            // possible, so the preparation must cope with a cancel that comes before it holds the
            // view.
            if (cancelNext) cancel();
            cancelNext = false;
            platform::models::ModelDownloads::StepView view;
            view.end = [&] { ++ended; };
            return view;
        });
        {
            // The inner scope destroys the LocalModel before the presenter is taken away and
            // before the variables that the presenter refers to are gone.
            LocalModel local(Settings(model), downloads);
            Outcome cancelled;
            Ask(local, cancelled);
            ASSERT_TRUE(Wait(cancelled));
            ASSERT_FALSE(cancelled.result->ok());
            EXPECT_EQ(cancelled.result->error().kind, ErrorKind::Cancelled);
            EXPECT_NE(cancelled.result->error().text.find("ready was cancelled"), std::string::npos) << cancelled.result->error().text;
            // One line only: a cancelled conversion must not go on to show the loading step.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], model == gguf.string() ? "Loading the model..." : "Converting the model for this game (once)...");
            EXPECT_EQ(ended, 1) << "the step goes with the preparation";
            EXPECT_EQ(local.stage(), LocalModel::Stage::Failed);
            // Nothing beside the snapshot: no converted file, whole or in part.
            EXPECT_FALSE(std::filesystem::exists(LocalModelFiles::ConvertedPath(snapshot).parent_path()));

            Outcome again;
            Ask(local, again);
            ASSERT_TRUE(Wait(again));
            ASSERT_TRUE(again.result->ok()) << again.result->error().text;
            // One end for each preparation: one for the cancelled try and one for this one, even
            // in the repo round, where this try both converts and loads.
            EXPECT_EQ(ended, 2);
        }
        // The presenter holds references to this round's local variables, and both settings are
        // static, so they are cleared before the round ends.
        platform::models::ModelDownloads::SetStepPresenter(nullptr);
        platform::models::ModelDownloads::SetShared(nullptr);
        // The successful second try left a converted file. Without this the next round's check for
        // leftovers would fail.
        std::filesystem::remove_all(LocalModelFiles::ConvertedPath(snapshot).parent_path());
    }
}

TEST_F(LocalModelTest, AGgufPathLoadsWithoutTheHub) {
    const auto folder = dataDir() / "tiny";
    testing_support::TinyLlama::Write(folder);
    ConvertOptions options;
    options.preTokenizer = "smollm";
    ASSERT_TRUE(GgufConverter::Convert(folder, dataDir() / "tiny.gguf", options));
    // The offline hub's cache is empty and no fetcher is set, so a successful load shows that a
    // path needs neither.
    LocalModel local(Settings((dataDir() / "tiny.gguf").string()), OfflineDownloads());
    Outcome outcome;
    Ask(local, outcome);
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome.result->ok()) << outcome.result->error().text;
    // The context size from the settings has reached the loaded model.
    EXPECT_EQ(outcome.result->value()->contextTokens(), 256);
}

TEST_F(LocalModelTest, FailuresSayWhatIsWrongAndAreTriedAgain) {
    struct Case {
        std::string model;
        ErrorKind kind;
        std::string text;
    };
    // One case for each way to fail early: a well-formed repo name that is not in the cache, a
    // text that is neither path nor repo, and a path with no file behind it.
    const Case cases[] = {
        {"HuggingFaceTB/SmolLM2-135M-Instruct", ErrorKind::Unavailable, "is not downloaded and the model hub cannot be reached"},
        {"nonsense", ErrorKind::Invalid, "set local.model"},
        {(dataDir() / "missing.gguf").string(), ErrorKind::NotFound, "no model file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        LocalModel local(Settings(c.model), OfflineDownloads());
        // The same LocalModel is asked twice. A failed stage must not leave the second asker
        // without an answer, nor change the error it gets.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Outcome outcome;
            Ask(local, outcome);
            ASSERT_TRUE(Wait(outcome));
            ASSERT_FALSE(outcome.result->ok());
            EXPECT_EQ(outcome.result->error().kind, c.kind);
            EXPECT_NE(outcome.result->error().text.find(c.text), std::string::npos) << outcome.result->error().text;
            EXPECT_EQ(local.stage(), LocalModel::Stage::Failed);
            // A failure leaves no model behind, not even a partly prepared one.
            EXPECT_EQ(local.Loaded(), nullptr);
        }
    }
}

}  // namespace
}  // namespace platform::llm
