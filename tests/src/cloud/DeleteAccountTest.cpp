// The account deletion countdown on the engine's controllable clock, and the deletion itself
// against a loopback server speaking as the account and Storage emulators do, which records
// the order of what it was asked.
#include "src/cloud/DeleteAccount.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Text.h"
#include "platform/cloud/AuthTokenSource.h"
#include "platform/cloud/FirebaseAuthService.h"
#include "platform/cloud/StorageFileStore.h"
#include "src/cloud/AuthUtils.h"
#include "src/cloud/FirebaseAuth.h"
#include "src/cloud/StorageManager.h"
#include "src/game/MenuGame.h"
#include "src/world/HouseBuilder.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameKeeper.h"
#include "tests/support/FakeFirebase.h"
#include "tests/support/StepUntil.h"
#include "engine/core/Transform.h"

namespace Scripts::UI {
namespace {

using engine::GameObject;
using engine::SettingsStore;
using varnel::Cloud::AuthUtils;

// The account and backup calls the deletion made, in order: "backup" for a deletion of the backup,
// "account" for the account's.
std::vector<std::string> Calls(testing_support::FakeFirebase& firebase) {
    // The method is checked because the deletion also reads the backup, and may upload it again,
    // so a file request counts only when it is a DELETE. Requests are walked in the order the
    // server recorded them, so the result can be compared as a sequence.
    std::vector<std::string> calls;
    for (const auto& seen : firebase.server().Requests()) {
        if (seen.method == "DELETE" && seen.path.find("/data/game.data") != std::string::npos) calls.push_back("backup");
        if (seen.path == "/identitytoolkit.googleapis.com/v1/accounts:delete") calls.push_back("account");
    }
    return calls;
}

// The panel with what it meets in scene 1: the sign-in manager (signed in as a guest, in the
// game), the backup manager, the menu switcher; scene 0 is an empty scene to restart into.
class DeleteAccountTest : public testing_support::EngineTest {
protected:
    // Each layer is built on the one before: the service on the settings, the token source on the
    // service, the file store on the token source. The emulator host must be in firebase_ before
    // the service is created from it.
    DeleteAccountTest() : store_(SettingsStore::Open(dataDir()).ValueOr(nullptr)) {
        SettingsStore::SetCurrent(store_.get());
        app().scenes().Register(AuthUtils::MENUSCENE, "startup", [](engine::Scene&) { GameObject::Create("Startup"); });
        firebase_.present = true;
        firebase_.apiKey = "test-key";
        firebase_.projectId = "house-1";
        firebase_.authEmulatorHost = server_.Host();
        service_ = std::make_unique<platform::cloud::FirebaseAuthService>(firebase_, dataDir() / "firebase");
        account_ = std::make_unique<platform::cloud::AuthTokenSource>(*service_);
        files_ = std::make_unique<platform::cloud::StorageFileStore>(*account_, server_.Bucket(), server_.Host());
    }
    // The base teardown runs while the store is still current. The pointer is cleared afterwards
    // because store_ dies with the fixture and must not stay registered beyond it.
    void TearDown() override {
        EngineTest::TearDown();
        SettingsStore::SetCurrent(nullptr);
    }

    // Signs the guest in, builds the scene part and runs its first frame.
    void Build(bool signedIn = true) {
        // The sign-in goes through the service itself, before the manager exists. The stored guest
        // kind then goes with a cached user when the first frame runs. With false there is neither
        // a user, a stored kind nor a backup.
        if (signedIn) {
            auto task = service_->SignInAnonymously();
            // A failed ASSERT in this helper leaves only Build, not the test that called it.
            ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return task.IsDone(); }));
            ASSERT_TRUE(task.Succeeded()) << task.Error();
            store_->SetInt(AuthUtils::LOGGED_TYPE, AuthUtils::GUEST);
            // The backup is put straight into the server under the new user's uid, so no upload by
            // the game is needed to have one.
            server_.PutFile(varnel::Cloud::StorageManager::FilePath(task.Result()->uid, "game"), kBackup);
        }
        {
            // Every reference the components need is set before the frame at the end of Build,
            // which is the first to run them.
            engine::BuildScope scope;
            GameObject* templates = GameObject::Create("Templates");
            templates->SetActive(false);
            auto* hall = Scripts::World::HouseBuilder::BuildRoomTemplate("Hall", "hall", templates->transform());
            testing_support::WireGameKeeper({hall}, 4);
            auto* menu = GameObject::Create("MenuGame")->AddComponent<MenuGame>();
            menu->startMenu = GameObject::Create("startMenu");
            menu->gameMenu = GameObject::Create("gameMenu");
            GameObject* cloud = GameObject::Create("Cloud");
            auth_ = GameObject::Create("FirebaseAuth", cloud->transform())->AddComponent<varnel::Cloud::FirebaseAuth>();
            auth_->auth = service_.get();
            auto* storage = GameObject::Create("StorageManager")->AddComponent<varnel::Cloud::StorageManager>();
            storage->storage = files_.get();
            storage->account = account_.get();
            GameObject* panel = GameObject::Create("panelDeleteAccount");
            panel_ = panel->AddComponent<DeleteAccount>();
            panel_->titleText = GameObject::Create("titleText", panel->transform())->AddComponent<engine::Text>();
            panel_->countdownText = GameObject::Create("countdownText", panel->transform())->AddComponent<engine::Text>();
        }
        // A frame of zero length starts the components without moving the clock, so the countdown
        // tests begin from a known time.
        Step(1, 0.0f);
    }
    std::string Countdown() const { return panel_->countdownText->text; }
    bool Restarted() { return engine::SceneManager::ActiveScene()->name() == "startup"; }

    // Tests compare the stored file with this text exactly, so a restored backup must not be
    // parsed and written out again in another form.
    static constexpr const char* kBackup = R"({"characters":[]})";
    // Members are destroyed in reverse order, so the file store, the token source and the service
    // go before the server they talk to.
    testing_support::FakeFirebase server_;
    std::unique_ptr<SettingsStore> store_;
    platform::cloud::FirebaseSettings firebase_;
    std::unique_ptr<platform::cloud::FirebaseAuthService> service_;
    std::unique_ptr<platform::cloud::AuthTokenSource> account_;
    std::unique_ptr<platform::cloud::StorageFileStore> files_;
    varnel::Cloud::FirebaseAuth* auth_ = nullptr;
    DeleteAccount* panel_ = nullptr;
};

// A frame writes the label from the time counted so far and only then adds its own length. The
// first frame therefore shows 180 and the second int(180 - 0.5) = 179. Half seconds are exact in a
// float, so the sums below can be compared for equality.
TEST_F(DeleteAccountTest, TheLabelsCountDownByWholeSecondsAndReadZeroInTheLastOne) {
    Build();
    panel_->StartWaittingDelete();
    Step(1, 0.5f);
    EXPECT_EQ(Countdown(), "180") << "the first frame";
    EXPECT_EQ(panel_->titleText->text, "Account will be deleted after <color=red>180</color>s");
    Step(1, 0.5f);
    EXPECT_EQ(Countdown(), "179") << "after half a second the count is truncated";
    // That makes 359 frames, or 179.5 s counted. The last of them wrote its label at 179.0 s,
    // hence "1".
    Step(357, 0.5f);
    EXPECT_EQ(panel_->timeCount, 179.5f);
    EXPECT_EQ(Countdown(), "1");
    Step(1, 0.5f);
    EXPECT_EQ(Countdown(), "0");
    // This frame starts with exactly 180 s counted and still does not delete: the count has to
    // exceed the limit, not just reach it.
    Step(1, 0.5f);
    EXPECT_EQ(Countdown(), "0") << "exactly 180 s counted: not yet over";
    EXPECT_TRUE(panel_->isDelete);
    EXPECT_TRUE(Calls(server_).empty());
}

// The 31st frame writes its label with 30 s counted, which gives 150. Cancelling sets the count to
// 0 but leaves the label alone, and the next start counts from the full time again.
TEST_F(DeleteAccountTest, CancellingAfterThirtySecondsAndStartingAgainBeginsAt180) {
    Build();
    panel_->StartWaittingDelete();
    Step(31, 1.0f);
    EXPECT_EQ(Countdown(), "150");
    panel_->CloseWaittingDelete();
    EXPECT_FALSE(panel_->isDelete);
    EXPECT_EQ(panel_->timeCount, 0.0f);
    // 300 s is well beyond the 180 s limit, so a countdown that was still running would have
    // deleted the account here.
    Step(300, 1.0f);
    EXPECT_EQ(Countdown(), "150") << "a stopped countdown keeps its last text";
    EXPECT_TRUE(Calls(server_).empty()) << "nothing was deleted";
    panel_->StartWaittingDelete();
    Step(1, 1.0f);
    EXPECT_EQ(Countdown(), "180");
}

// With 5 s frames the labels go 180, 175 and so on. Frame 0 counts nothing beforehand, so the 37th
// frame is the one that starts at 180 s and shows 0. The frame after it starts at 185 s and begins
// the deletion.
TEST_F(DeleteAccountTest, FiveSecondFramesSkipNumbersAndTheDeletionStartsInTheFirstFrameAfter180Seconds) {
    Build();
    panel_->StartWaittingDelete();
    std::vector<std::string> shown;
    for (int frame = 0; frame <= 36; ++frame) {
        Step(1, 5.0f);
        shown.push_back(Countdown());
    }
    EXPECT_EQ(shown.front(), "180");
    EXPECT_EQ(shown[1], "175");
    EXPECT_EQ(shown.back(), "0") << "180 s counted in 36 frames: the deletion waits for the next";
    EXPECT_TRUE(panel_->isDelete);
    // Clearing the log ties the message checked below to the next frame.
    log().Clear();
    Step(1, 5.0f);
    EXPECT_FALSE(panel_->isDelete);
    EXPECT_TRUE(log().Contains("Delete Account"));
    // The frame that starts the deletion does not write 180 - 185 = -5 into the label.
    EXPECT_EQ(Countdown(), "0");
}

// With a limit of 2 and frames of 1 s, the counts at the start of the frames are 0, 1, 2 and 3, so
// the fourth frame starts the deletion. The remaining frames carry the requests and the restart.
TEST_F(DeleteAccountTest, TheBackupGoesFirstThenTheAccountAndTheGameRestartsWiped) {
    Build();
    store_->SetString("UserData", R"({"characters":[]})");
    panel_->maxTimeWaitting = 2;
    panel_->StartWaittingDelete();
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return Restarted(); }, 1.0f));
    // The file store gets its tokens through the account, so the backup has to go while the
    // account still exists.
    EXPECT_EQ(Calls(server_), (std::vector<std::string>{"backup", "account"}));
    EXPECT_FALSE(store_->HasKey("UserData"));
    EXPECT_FALSE(store_->HasKey(AuthUtils::LOGGED_TYPE));
    EXPECT_FALSE(service_->CurrentUser()) << "nobody is signed in after the restart";
}

TEST_F(DeleteAccountTest, AMissingBackupDoesNotStopTheAccountsDeletion) {
    Build();
    // The backup is gone already: this device deleted it before.
    std::optional<bool> first;
    // This uses the backup manager directly, without the panel, and waits for its answer so that
    // the two deletions cannot overlap.
    varnel::Cloud::StorageManager::instance->DeleteUserDataStorage("game", [&](bool ok) { first = ok; });
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return first.has_value(); }));
    panel_->maxTimeWaitting = 1;
    panel_->StartWaittingDelete();
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return Restarted(); }, 1.0f));
    // The first "backup" is the direct call above. The second is the panel's own attempt, which
    // finds no file and still goes on to the account.
    EXPECT_EQ(Calls(server_), (std::vector<std::string>{"backup", "backup", "account"}));
}

// A backup that cannot be read is not a missing one: nothing is deleted and the panel says the
// deletion failed.
class DeleteAccountBackupFaultTest : public DeleteAccountTest,
                                     public ::testing::WithParamInterface<testing_support::FakeFirebase::Fault> {};

// The deletion reads the backup before it deletes anything, so a failing download stops it at the
// first step. Nothing has been removed by then, which is why no upload to restore it is expected
// either.
TEST_P(DeleteAccountBackupFaultTest, KeepsTheAccountAndTheBackup) {
    using Call = testing_support::FakeFirebase::Call;
    const auto fault = GetParam();
    Build();
    server_.Fail(fault);
    panel_->maxTimeWaitting = 1;
    panel_->StartWaittingDelete();
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return panel_->titleText->text == DeleteAccount::kFailedNotice; }, 1.0f));
    EXPECT_EQ(server_.Count(Call::Upload), 0);
    EXPECT_FALSE(panel_->isDelete);
    // The failure resets the count and rewrites the label from the limit: 1 - 0 = 1.
    EXPECT_EQ(Countdown(), "1") << "the countdown is back at its start";
    EXPECT_TRUE(Calls(server_).empty()) << "neither the backup nor the account is deleted";
    EXPECT_EQ(server_.Accounts().size(), 1u);
    EXPECT_FALSE(Restarted());
    ASSERT_TRUE(service_->CurrentUser());
    EXPECT_EQ(server_.File(varnel::Cloud::StorageManager::FilePath(service_->CurrentUser()->uid, "game")), kBackup);
}

// The cases are named after their status, Read503, Read403 and Read500. Test names must be unique,
// so another fault with one of these statuses needs a different naming rule.
INSTANTIATE_TEST_SUITE_P(Faults, DeleteAccountBackupFaultTest,
                         ::testing::Values(testing_support::FakeFirebase::Fault{testing_support::FakeFirebase::Call::Download, 0, 1, 503},
                                           testing_support::FakeFirebase::Fault{testing_support::FakeFirebase::Call::Download, 0, 1, 403, "PERMISSION_DENIED"},
                                           testing_support::FakeFirebase::Fault{testing_support::FakeFirebase::Call::Download, 0, 1, 500, "INTERNAL"}),
                         [](const auto& info) { return "Read" + std::to_string(info.param.status); });

// The fault concerns the account deletion only, so it can be set before Build without disturbing
// the guest sign-in. By the time the refusal comes the backup is already deleted and has to be
// uploaded again.
TEST_F(DeleteAccountTest, ARefusedAccountDeletionStopsAndResetsTheCountdownAndKeepsEverything) {
    server_.Fail({testing_support::FakeFirebase::Call::DeleteAccount, 0, 1, 400, "CREDENTIAL_TOO_OLD_LOGIN_AGAIN"});
    Build();
    store_->SetString("UserData", R"({"characters":[]})");
    panel_->maxTimeWaitting = 3;
    panel_->StartWaittingDelete();
    // Two calls mean that the backup's deletion and the account's have both reached the server.
    // The refusal is handled later, so the reset of the count needs a wait of its own.
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return Calls(server_).size() == 2; }, 1.0f));
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return panel_->timeCount == 0.0f; }, 1.0f));
    EXPECT_FALSE(panel_->isDelete);
    EXPECT_EQ(Countdown(), "3") << "the countdown is back at its start";
    EXPECT_EQ(panel_->titleText->text, DeleteAccount::kFailedNotice);
    EXPECT_TRUE(log().Contains("CREDENTIAL_TOO_OLD_LOGIN_AGAIN")) << "the sign-in manager logs the error";
    EXPECT_FALSE(Restarted());
    EXPECT_TRUE(store_->HasKey("UserData"));
    ASSERT_TRUE(service_->CurrentUser());
    // The backup deleted before the account's refusal is back, byte for byte.
    const std::string backup = varnel::Cloud::StorageManager::FilePath(service_->CurrentUser()->uid, "game");
    // The upload that restores the backup ends after the panel has reset, so the file is compared
    // only once the log reports it.
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return log().Contains("the account stays, and so does its backup"); }));
    EXPECT_EQ(server_.File(backup), kBackup);
}

// A limit of 1 is passed in the third frame, when the counts have gone 0, 1, 2, so five frames
// leave room for a deletion to show itself. The panel must stop by itself, since deleting with
// nobody signed in calls nothing back.
TEST_F(DeleteAccountTest, WithNobodySignedInNothingIsDeletedAndThePanelStaysStopped) {
    Build(false);
    panel_->maxTimeWaitting = 1;
    panel_->StartWaittingDelete();
    Step(5, 1.0f);
    EXPECT_FALSE(panel_->isDelete);
    EXPECT_TRUE(Calls(server_).empty());
    EXPECT_FALSE(Restarted());
}

}  // namespace
}  // namespace Scripts::UI
