#include "platform/models/ModelDownloads.h"

#include <gtest/gtest.h>

#include "engine/core/MainThread.h"
#include "tests/platform/models/FakeHub.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::ErrorKind;
using platform::models::DownloadProgress;
using platform::models::FileRef;
using platform::models::ModelDownloads;
using platform::models::ModelHub;
using testing_support::FakeHub;
using testing_support::StepUntil;
using Paths = std::vector<fs::path>;

constexpr const char* kRepo = "owner/tiny";
constexpr size_t kModelSize = 256 * 1024;

// What one download reported, all of it seen on the main thread.
struct Outcome {
    std::vector<DownloadProgress> progress;
    std::optional<engine::Result<Paths>> result;
    int calls = 0;
    bool offMainThread = false;

    ModelDownloads::OnProgress Progress() {
        return [this](const DownloadProgress& p) {
            offMainThread |= !engine::MainThread::IsMainThread();
            progress.push_back(p);
        };
    }
    ModelDownloads::OnDone Done() {
        return [this](engine::Result<Paths> r) {
            offMainThread |= !engine::MainThread::IsMainThread();
            ++calls;
            result = std::move(r);
        };
    }
};

class ModelDownloadsTest : public testing_support::EngineTest {
protected:
    ModelDownloadsTest() {
        hub.Add(kRepo, "config.json", R"({"hidden_size": 64})", false);
        hub.Add(kRepo, "model.bin", FakeHub::Bytes(kModelSize), true);
        hub.Add(kRepo, "voice.onnx", FakeHub::Bytes(kModelSize / 2, 7), true);
        downloads = std::make_unique<ModelDownloads>(std::make_shared<ModelHub>(hub.Settings(cache.Path())));
    }
    void TearDown() override {
        hub.Release();
        downloads.reset();
        EngineTest::TearDown();
    }
    bool Wait(const Outcome& outcome) {
        return StepUntil(app(), [&] { return outcome.result.has_value(); });
    }

    FakeHub hub;
    testing_support::TempDir cache;
    std::unique_ptr<ModelDownloads> downloads;
    FileRef config{kRepo, "config.json"};
    FileRef model{kRepo, "model.bin"};
    FileRef voice{kRepo, "voice.onnx"};
};

TEST_F(ModelDownloadsTest, FetchesTheListOnAWorkerAndReportsOnTheMainThread) {
    Outcome outcome;
    downloads->Start({config, model, voice}, outcome.Progress(), outcome.Done());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome.result->ok()) << outcome.result->error().text;
    const Paths& paths = outcome.result->value();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[1].filename(), "model.bin");
    EXPECT_EQ(fs::file_size(paths[2]), kModelSize / 2);
    EXPECT_FALSE(outcome.offMainThread);
    ASSERT_FALSE(outcome.progress.empty());
    // Overall bytes only grow, and name the file in hand.
    for (size_t i = 1; i < outcome.progress.size(); ++i) EXPECT_GE(outcome.progress[i].done, outcome.progress[i - 1].done);
    EXPECT_EQ(outcome.progress.back().count, 3u);
    Step(3);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(downloads->Running(), 0u);

    // Cached: done without asking the hub again.
    const size_t asked = hub.hub().RequestCount();
    Outcome again;
    downloads->Start({config, model}, {}, again.Done());
    ASSERT_TRUE(Wait(again));
    EXPECT_TRUE(again.result->ok());
    EXPECT_EQ(hub.hub().RequestCount(), asked);
}

TEST_F(ModelDownloadsTest, TwoAskersOfOneFileShareOneTransfer) {
    hub.StallAfter(32 * 1024);
    Outcome first, second;
    downloads->Start({model}, first.Progress(), first.Done());
    downloads->Start({config, model}, second.Progress(), second.Done());
    ASSERT_TRUE(StepUntil(app(), [&] {
        return !first.progress.empty() && !second.progress.empty() && second.progress.back().file == model;
    }));
    hub.Release();
    ASSERT_TRUE(Wait(first));
    ASSERT_TRUE(Wait(second));
    ASSERT_TRUE(first.result->ok()) << first.result->error().text;
    ASSERT_TRUE(second.result->ok()) << second.result->error().text;
    EXPECT_EQ(first.result->value()[0], second.result->value()[1]);
    EXPECT_EQ(hub.CdnRequests().size(), 1u);
}

TEST_F(ModelDownloadsTest, CancellingOneAskerLeavesTheOtherItsDownload) {
    hub.StallAfter(32 * 1024);
    Outcome kept, cancelled;
    downloads->Start({model}, kept.Progress(), kept.Done());
    const auto id = downloads->Start({model}, cancelled.Progress(), cancelled.Done());
    ASSERT_TRUE(StepUntil(app(), [&] { return !kept.progress.empty() && !cancelled.progress.empty(); }));
    downloads->Cancel(id);
    ASSERT_TRUE(Wait(cancelled));
    ASSERT_FALSE(cancelled.result->ok());
    EXPECT_EQ(cancelled.result->error().kind, ErrorKind::Cancelled);
    hub.Release();
    ASSERT_TRUE(Wait(kept));
    EXPECT_TRUE(kept.result->ok()) << kept.result->error().text;
    Step(3);
    EXPECT_EQ(cancelled.calls, 1);
}

TEST_F(ModelDownloadsTest, CancellingTheOnlyAskerStopsTheTransfer) {
    hub.StallAfter(32 * 1024);
    Outcome outcome;
    const auto id = downloads->Start({model}, outcome.Progress(), outcome.Done());
    ASSERT_TRUE(StepUntil(app(), [&] { return !outcome.progress.empty() && outcome.progress.back().done > 0; }));
    downloads->Cancel(id);
    ASSERT_TRUE(Wait(outcome));
    EXPECT_EQ(outcome.result->error().kind, ErrorKind::Cancelled);
    // The worker lets go without the storage host ever finishing its answer: destroying the
    // downloads does not wait for the stalled transfer.
    downloads.reset();
    EXPECT_FALSE(ModelHub(hub.Settings(cache.Path())).Cached(model));
}

TEST_F(ModelDownloadsTest, AFailureReachesTheCallerAndStopsTheList) {
    Outcome outcome;
    downloads->Start({config, {kRepo, "missing.bin"}, model}, {}, outcome.Done());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_FALSE(outcome.result->ok());
    EXPECT_EQ(outcome.result->error().kind, ErrorKind::NotFound);
    EXPECT_NE(outcome.result->error().text.find("missing.bin"), std::string::npos);
    EXPECT_TRUE(hub.CdnRequests().empty());
}

TEST_F(ModelDownloadsTest, GoingAwayMidDownloadRunsNoCallback) {
    hub.StallAfter(32 * 1024);
    Outcome outcome;
    downloads->Start({model}, outcome.Progress(), outcome.Done());
    ASSERT_TRUE(StepUntil(app(), [&] { return !outcome.progress.empty(); }));
    downloads.reset();
    Step(5);
    EXPECT_EQ(outcome.calls, 0);
}

}  // namespace
