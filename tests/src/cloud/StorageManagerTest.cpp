// The backup component over the device's file store and over Cloud Storage's REST API (a
// loopback server that keeps objects), with the size test, the download's failures and the
// callbacks' rules.
#include "src/cloud/StorageManager.h"

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "platform/cloud/FileStore.h"
#include "platform/cloud/IdTokenSource.h"
#include "platform/cloud/LocalFileStore.h"
#include "platform/cloud/StorageFileStore.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StepUntil.h"

namespace varnel::Cloud {
namespace {

using testing_support::LoopbackHttpServer;

// The user id is read from a field, so a test can sign the user out after the component exists.
class Account : public platform::cloud::IdTokenSource {
public:
    std::string UserId() const override { return user; }
    engine::Task<std::string> IdToken(bool) override { return engine::FromResult(std::string("token")); }
    std::string user = "user-1";
};

class StorageManagerTest : public testing_support::EngineTest {
protected:
    // The account and the file store are made current before the component is created, since no
    // connect call follows that could supply them later.
    StorageManagerTest() : files_(dataDir() / "cloud") {
        platform::cloud::IdTokenSource::SetCurrent(&account_);
        platform::cloud::FileStore::SetCurrent(&files_);
        manager_ = engine::GameObject::Create("StorageManager")->AddComponent<StorageManager>();
    }
    // Both slots are emptied while the objects they point at still exist; the members go only
    // after this body.
    ~StorageManagerTest() override {
        platform::cloud::FileStore::SetCurrent(nullptr);
        platform::cloud::IdTokenSource::SetCurrent(nullptr);
    }

    // sizeMb is the limit passed to the component in units of 1,048,576 bytes, and the default of
    // 10 matches kLimit below. The result stays empty if no callback came.
    std::optional<bool> Upload(const std::string& json, int sizeMb = 10) {
        std::optional<bool> got;
        manager_->UploadUserDataStorage("game", sizeMb, json, [&](bool ok) { got = ok; });
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return got.has_value(); }));
        return got;
    }
    // An empty string is a real answer here, given for no backup and for a failed read alike. Only
    // an empty optional means that the callback never ran.
    std::optional<std::string> Download() {
        std::optional<std::string> got;
        manager_->DownloadUserDataStorage("game", [&](std::string text) { got = std::move(text); });
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return got.has_value(); }));
        return got;
    }
    std::optional<bool> Delete() {
        std::optional<bool> got;
        manager_->DeleteUserDataStorage("game", [&](bool ok) { got = ok; });
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return got.has_value(); }));
        return got;
    }

    Account account_;
    platform::cloud::LocalFileStore files_;
    StorageManager* manager_ = nullptr;
};

TEST_F(StorageManagerTest, TheSizeTestCountsUtf8BytesAndRefusesAtTheLimit) {
    // 10 << 20 is 10,485,760 bytes. A text of exactly that size is refused and one byte less is
    // accepted, so the limit itself is outside the allowed range.
    constexpr size_t kLimit = 10u << 20;
    EXPECT_EQ(Upload(std::string(kLimit, 'a')), false);
    // The refusal comes before anything is stored, so not even an empty file is left.
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "cloud" / "files" / "users" / "user-1" / "data" / "game.data"));
    EXPECT_EQ(Upload(std::string(kLimit - 1, 'a')), true);
    // "é" is two bytes: half as many characters reach the limit.
    std::string accented;
    // 5,242,880 characters of two bytes each make exactly 10,485,760 bytes. A test that counted
    // characters would see half the limit and let the text through.
    for (size_t i = 0; i < kLimit / 2; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(Upload(accented), false);
    // The refused upload has not replaced the earlier backup, which is still one byte under the
    // limit.
    EXPECT_EQ(Download()->size(), kLimit - 1);
}

TEST_F(StorageManagerTest, TextOutsideAsciiRoundTrips) {
    // The text mixes characters of one, two, three and four UTF-8 bytes, so a conversion that
    // handles only the shorter forms would change it.
    const std::string text = R"({"name":"Zoë","line":"こんにちは 🐈"})";
    EXPECT_EQ(Upload(text), true);
    EXPECT_EQ(Download(), text);
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "cloud" / "files" / "users" / "user-1" / "data" / "game.data"));
}

TEST_F(StorageManagerTest, NoBackupDownloadsAsEmptyAndDeletingItFails) {
    EXPECT_EQ(Download(), "");
    // Deleting reports whether there was something to delete: false here, true once a backup has
    // been uploaded.
    EXPECT_EQ(Delete(), false);
    EXPECT_EQ(Upload("x"), true);
    EXPECT_EQ(Delete(), true);
    EXPECT_EQ(Download(), "");
}

TEST_F(StorageManagerTest, NobodySignedInDoesNothingAndSaysSo) {
    // The component was created while user-1 was signed in, so this passes only if the id is asked
    // for when a call is made and not kept from creation.
    account_.user.clear();
    EXPECT_EQ(Upload("x"), false);
    EXPECT_EQ(Download(), "");
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "cloud" / "files"));
}

TEST_F(StorageManagerTest, AFailingServerLogsOneLineAndKeepsTheCallbacksPromises) {
    LoopbackHttpServer server([](const auto&, httplib::Response& res) { res.status = 500; });
    platform::cloud::StorageFileStore cloud(account_, "b", "", server.Url(""));
    // From here on the component talks to the loopback server, which answers each request with
    // 500.
    manager_->storage = &cloud;
    log().Clear();
    EXPECT_EQ(Upload("x"), false);
    // Each failed operation adds one warning: one after the upload, then one each for the download
    // and the delete, which makes three.
    EXPECT_EQ(log().Warnings(), 1);
    EXPECT_EQ(Download(), "");
    EXPECT_EQ(Delete(), false);
    EXPECT_EQ(log().Warnings(), 3);
}

TEST_F(StorageManagerTest, NoCallbackAfterTheComponentIsGone) {
    bool called = false;
    manager_->UploadUserDataStorage("game", 10, "x", [&](bool) { called = true; });
    // The object goes while the upload is still pending. Its result must then be dropped, because
    // a caller's callback may refer to things that went with the component.
    engine::Destroy(manager_->gameObject());
    Step(3);
    EXPECT_FALSE(called);
    // The static instance has to be emptied too, or later users would reach a destroyed component.
    EXPECT_FALSE(StorageManager::instance);
}

}  // namespace
}  // namespace varnel::Cloud
