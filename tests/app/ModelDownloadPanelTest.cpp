// The download panel of scene 1: what it shows while a model comes from the hub, and how it ends.
#include "app/scenes/ModelDownloadPanel.h"

#include <gtest/gtest.h>

#include "engine/backend/headless/HeadlessBackend.h"
#include "tests/app/GameSceneFixture.h"
#include "tests/platform/models/FakeHub.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using app::ModelDownloadPanel;
using platform::models::FileRef;
using platform::models::ModelDownloads;
using platform::models::ModelHub;
using testing_support::FakeHub;
using testing_support::StepUntil;
using Paths = std::vector<fs::path>;

// Drives the panel against a fake hub that serves a 400,000-byte voice and a small JSON beside it.
// Each test asks for files, steps the app until the callback has filled `result`, and reads the
// panel's widgets in between; stalling the hub's answer holds a download still long enough to look
// at it.
class ModelDownloadPanelTest : public testing_support::GameSceneFixture {
protected:
    ModelDownloadPanelTest() : backend(std::make_unique<engine::HeadlessBackend>(app())) {
        hub.Add("rhasspy/voices", "en/voice.onnx", FakeHub::Bytes(400 * 1000), true);
        hub.Add("rhasspy/voices", "en/voice.onnx.json", R"({"audio": {"sample_rate": 22050}})", false);
        // The shared downloads are swapped before the scene loads, so whatever the scene asks of
        // them already goes to the fake hub and the temporary cache.
        ModelDownloads::SetShared(std::make_shared<ModelDownloads>(std::make_shared<ModelHub>(hub.Settings(cache.Path()))));
        // EXPECT, since gtest's ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(LoadGameScene());
    }
    // The hub is released first because a test may end with its answer still stalled, as the
    // cancel test does; the shared downloads are then dropped while the hub and the cache folder
    // still exist.
    void ReleaseBackend() override {
        hub.Release();
        ModelDownloads::SetShared(nullptr);
        backend.reset();
    }
    ModelDownloadPanel* Panel() { return ModelDownloadPanel::instance.get(); }
    // A missing panel counts as hidden, so a bare EXPECT_FALSE(Shown()) does not prove that there
    // is one; the first test asserts Panel() for that.
    bool Shown() { return Panel() && Panel()->panel && Panel()->panel->activeInHierarchy(); }

    FakeHub hub;
    testing_support::TempDir cache;
    std::unique_ptr<engine::HeadlessBackend> backend;
    std::vector<FileRef> voice{{"rhasspy/voices", "en/voice.onnx"}, {"rhasspy/voices", "en/voice.onnx.json"}};
    // Empty until the callback runs, which tells "not finished" apart from "failed".
    std::optional<engine::Result<Paths>> result;
    ModelDownloadPanel::OnDone Done() {
        return [this](engine::Result<Paths> r) { result = std::move(r); };
    }
};

TEST_F(ModelDownloadPanelTest, ShowsTheDownloadWhileItRunsAndHidesWhenDone) {
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FALSE(Shown());
    hub.StallAfter(100 * 1000);
    ModelDownloadPanel::Show("Downloading the character's voice", voice, Done());
    // Checked without a step in between: Show must raise the panel before it returns.
    EXPECT_TRUE(Shown());
    // The stalled answer has sent its first quarter.
    ASSERT_TRUE(StepUntil(app(), [&] { return Panel()->bytesText->text == "100 kB of 400 kB"; }))
        << Panel()->bytesText->text;
    EXPECT_EQ(Panel()->titleText->text, "Downloading the character's voice");
    EXPECT_EQ(Panel()->fileText->text, "voice.onnx  (file 1 of 2)");
    // The bar follows the current file alone: 100,000 / 400,000 = 0.25. Adding the JSON's 33 bytes
    // to the total would give about 0.24998, outside what EXPECT_FLOAT_EQ accepts.
    EXPECT_FLOAT_EQ(Panel()->barFill->anchorMax().x, 0.25f);

    hub.Release();
    ASSERT_TRUE(StepUntil(app(), [&] { return result.has_value(); }));
    ASSERT_TRUE(result->ok()) << result->error().text;
    EXPECT_EQ(result->value().size(), 2u);
    EXPECT_FALSE(Shown());

    // Cached now: the panel stays away and the paths come all the same.
    result.reset();
    // `result` had to be emptied first, or the wait below would end at once on the first
    // download's answer.
    ModelDownloadPanel::Show("Downloading the character's voice", voice, Done());
    EXPECT_FALSE(Shown());
    ASSERT_TRUE(StepUntil(app(), [&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok());
}

TEST_F(ModelDownloadPanelTest, CancelStopsTheDownloadShownAndTellsTheCaller) {
    hub.StallAfter(50 * 1000);
    // As a feature below the program asks for it.
    ModelDownloads::Show("Downloading the language model", voice, Done());
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Panel()->titleText->text, "Downloading the language model");
    // Waits for figures, so that Cancel meets a download already under way.
    ASSERT_TRUE(StepUntil(app(), [&] { return Panel()->bytesText->text.find(" of ") != std::string::npos; }));
    Panel()->btnCancel->onClick.Invoke();
    ASSERT_TRUE(StepUntil(app(), [&] { return result.has_value(); }));
    ASSERT_FALSE(result->ok());
    // Cancelling still calls back, with a kind of its own that callers can tell from a real
    // failure.
    EXPECT_EQ(result->error().kind, engine::ErrorKind::Cancelled);
    EXPECT_FALSE(Shown());
}

// A step after a download (a conversion, a loading) shows in turn with the downloads: its line, its
// bar, no figures; Cancel reaches the step once and says it is stopping until the step ends.
TEST_F(ModelDownloadPanelTest, AStepShowsItsLineAndBarAndCancelReachesItOnce) {
    int cancels = 0;
    auto step = ModelDownloads::ShowStep("Getting the language model ready", "Converting the model for this game (once)...",
                                         [&] { ++cancels; });
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Panel()->titleText->text, "Getting the language model ready");
    EXPECT_EQ(Panel()->fileText->text, "Converting the model for this game (once)...");
    EXPECT_EQ(Panel()->bytesText->text, "");
    EXPECT_EQ(Panel()->speedText->text, "");
    EXPECT_FLOAT_EQ(Panel()->barFill->anchorMax().x, 0.0f);
    // The fraction goes straight to the fill's right anchor, so 0.5 is half the bar.
    step.update("Converting the model for this game (once)...", 0.5f);
    EXPECT_FLOAT_EQ(Panel()->barFill->anchorMax().x, 0.5f);

    // A download asked for meanwhile waits behind the step.
    hub.StallAfter(50 * 1000);
    ModelDownloadPanel::Show("Downloading the character's voice", voice, Done());
    EXPECT_EQ(Panel()->titleText->text, "Getting the language model ready");

    Panel()->btnCancel->onClick.Invoke();
    Panel()->btnCancel->onClick.Invoke();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(Panel()->fileText->text, "Cancelling...");
    EXPECT_FALSE(result.has_value()) << "the download behind is not cancelled";
    // Cancel only asked the step to stop; its turn lasts until end(), which brings up the waiting
    // download at once, without a step of the app.
    step.end();
    EXPECT_EQ(Panel()->titleText->text, "Downloading the character's voice");
    hub.Release();
    ASSERT_TRUE(StepUntil(app(), [&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok());
    EXPECT_FALSE(Shown());
    step.end();  // ending twice does nothing
    EXPECT_FALSE(Shown());
}

TEST_F(ModelDownloadPanelTest, AFailedDownloadHidesThePanelAndReportsWhy) {
    // The fake hub was never given this file, so the request fails by itself and needs no stall.
    ModelDownloadPanel::Show("Downloading the character's voice", {{"rhasspy/voices", "en/missing.onnx"}}, Done());
    ASSERT_TRUE(StepUntil(app(), [&] { return result.has_value(); }));
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error().kind, engine::ErrorKind::NotFound);
    EXPECT_FALSE(Shown());
}

}  // namespace
