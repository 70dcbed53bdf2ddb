// The record component over the device's document store and over a Firestore server that
// refuses every write, with the callbacks' rules.
#include "src/cloud/FirestoreManager.h"

#include <optional>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "platform/cloud/DocumentStore.h"
#include "platform/cloud/FirestoreDocumentStore.h"
#include "platform/cloud/IdTokenSource.h"
#include "platform/cloud/LocalDocumentStore.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StepUntil.h"

namespace varnel::Cloud {
namespace {

// A signed-in user whose id a test can change: clearing user signs it out. IdToken answers at once
// with a fixed token and ignores the flag it is given.
class Account : public platform::cloud::IdTokenSource {
public:
    std::string UserId() const override { return user; }
    engine::Task<std::string> IdToken(bool) override { return engine::FromResult(std::string("token")); }
    std::string user = "user-1";
};

class FirestoreManagerTest : public testing_support::EngineTest {
protected:
    // The account and the store must be current before ConnectCloudStore runs, because connecting
    // is what gives the component its store and its userRef.
    FirestoreManagerTest() : documents_(dataDir() / "cloud", platform::cloud::CloudSettings{}) {
        platform::cloud::IdTokenSource::SetCurrent(&account_);
        platform::cloud::DocumentStore::SetCurrent(&documents_);
        manager_ = engine::GameObject::Create("FirestoreManager")->AddComponent<FirestoreManager>();
        manager_->ConnectCloudStore();
    }
    // This body runs before the members are destroyed, so neither static slot is left pointing at
    // a dead account or store.
    ~FirestoreManagerTest() override {
        platform::cloud::DocumentStore::SetCurrent(nullptr);
        platform::cloud::IdTokenSource::SetCurrent(nullptr);
    }

    // Steps the app until the callback arrives. An empty result means that it never came, which
    // keeps silence apart from a reported false.
    std::optional<bool> Set(const Data::UserData& data) {
        std::optional<bool> got;
        manager_->SetUserData(data, [&](bool ok) { got = ok; });
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return got.has_value(); }));
        return got;
    }
    // The outer optional says whether the callback ran, the inner one whether a record exists. A
    // user with no record therefore gives a filled outer and an empty inner value.
    std::optional<std::optional<Data::UserData>> Get() {
        std::optional<std::optional<Data::UserData>> got;
        manager_->GetUserData([&](std::optional<Data::UserData> data) { got = std::move(data); });
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return got.has_value(); }));
        return got;
    }

    Account account_;
    platform::cloud::LocalDocumentStore documents_;
    FirestoreManager* manager_ = nullptr;
};

TEST_F(FirestoreManagerTest, AUserWithNoRecordCallsBackWithNone) {
    EXPECT_EQ(manager_->userRef, "user-1");
    auto got = Get();
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->has_value());
}

TEST_F(FirestoreManagerTest, AWrittenRecordReadsBackAndDeletes) {
    // 2147483647 is the largest 32-bit signed integer, so a store that narrowed or rounded numbers
    // would fail the comparison.
    const Data::UserData record{"user-1", 2147483647, 3};
    EXPECT_EQ(Set(record), true);
    EXPECT_EQ(Get(), std::optional<std::optional<Data::UserData>>(record));
    std::optional<bool> deleted;
    manager_->DeleteUserData([&](bool ok) { deleted = ok; });
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return deleted.has_value(); }));
    EXPECT_TRUE(*deleted);
    EXPECT_FALSE(Get()->has_value());
}

TEST_F(FirestoreManagerTest, ARejectedWriteCallsBackFalseAndTheSentRecordIsKept) {
    // Writes arrive as PATCH and get 403. Other requests get 500, which makes the later read fail
    // too.
    testing_support::LoopbackHttpServer server([](const auto& seen, httplib::Response& res) {
        res.status = seen.method == "PATCH" ? 403 : 500;
    });
    platform::cloud::FirestoreDocumentStore cloud(account_, "p", "", server.Url(""));
    // Replaces the local store chosen while connecting; the signed-in user stays the same.
    manager_->firestore = &cloud;
    Data::UserData record{"user-1", 40, 4};
    // Setup may have logged, so counting starts here: one warning for the write, a second for the
    // read.
    log().Clear();
    EXPECT_EQ(Set(record), false);
    EXPECT_EQ(record, (Data::UserData{"user-1", 40, 4}));
    EXPECT_EQ(log().Warnings(), 1);
    // A failed read never calls back, and says so once.
    bool called = false;
    manager_->GetUserData([&](std::optional<Data::UserData>) { called = true; });
    // There is no callback to wait for, so the second warning marks the end of the read. Two more
    // frames then give a late callback the chance to show itself.
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return log().Warnings() == 2; }));
    Step(2);
    EXPECT_FALSE(called);
}

TEST_F(FirestoreManagerTest, NobodySignedInMakesNoRecord) {
    // The constructor has already connected as user-1, so the component must connect again to pick
    // up the empty id.
    account_.user.clear();
    manager_->ConnectCloudStore();
    EXPECT_EQ(Set({"", 1, 1}), false);
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "cloud" / "documents"));
}

}  // namespace
}  // namespace varnel::Cloud
