// Every cloud call of the record and backup managers against every way a server fails: nobody
// listening, no answer within the (shortened) time-out, a 500, an answer that is not HTTP, and an
// answer cut off half way. Each call logs one line and ends as the game expects of a failure, and
// nothing on the device is touched.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/storage/SettingsStore.h"
#include "platform/cloud/FirestoreDocumentStore.h"
#include "platform/cloud/StorageFileStore.h"
#include "src/cloud/FirestoreManager.h"
#include "src/cloud/StorageManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RawTcpServer.h"
#include "tests/support/StepUntil.h"

namespace varnel::Cloud {
namespace {

using engine::GameObject;
using testing_support::LoopbackHttpServer;
using testing_support::RawTcpServer;

// A signed-in user whose token is ready at once, whether or not a new one is asked for, so that
// each failure comes from the server and not from signing in.
class Account : public platform::cloud::IdTokenSource {
public:
    std::string UserId() const override { return "user-1"; }
    engine::Task<std::string> IdToken(bool) override { return engine::FromResult(std::string("token")); }
};

// One way of failing, as a server root the stores are pointed at.
class FailingServer {
public:
    // Servers are held through this base, so the destructor has to be virtual for the derived
    // class to shut down its own server.
    virtual ~FailingServer() = default;
    virtual std::string Root() const = 0;
};

class Refusing : public FailingServer {
public:
    // Nothing is expected to listen on port 1 of the local machine, so the connection is refused
    // straight away and no server object is needed.
    std::string Root() const override { return "http://127.0.0.1:1"; }
};

class Silent : public FailingServer {
public:
    // Takes the request and says nothing until the client gives up and closes.
    Silent() : server_([](int) {}, true) {}
    std::string Root() const override { return server_.Url(""); }

private:
    RawTcpServer server_;
};

// Gives a complete HTTP answer that has only a failing status, so the exchange itself works and
// just the status tells of the failure.
class Erring : public FailingServer {
public:
    Erring() : server_([](const auto&, httplib::Response& res) { res.status = 500; }) {}
    std::string Root() const override { return server_.Url(""); }

private:
    LoopbackHttpServer server_;
};

class Raw : public FailingServer {
public:
    // The handler keeps its own copy of the bytes, because it runs after the constructor's
    // argument is gone.
    explicit Raw(std::string bytes) : server_([bytes](int socket) { RawTcpServer::Send(socket, bytes); }, false) {}
    std::string Root() const override { return server_.Url(""); }

private:
    RawTcpServer server_;
};

// Holds a factory and not a server, since each call under test gets a new one. timesOut says
// whether the logged line has to speak of a time-out.
struct Failure {
    const char* name;
    std::function<std::unique_ptr<FailingServer>()> make;
    bool timesOut = false;
};

const Failure kFailures[] = {
    {"refused", [] { return std::make_unique<Refusing>(); }},
    {"timed out", [] { return std::make_unique<Silent>(); }, true},
    {"500", [] { return std::make_unique<Erring>(); }},
    {"not HTTP", [] { return std::make_unique<Raw>("SSH-2.0-OpenSSH_9.2\r\n\r\n"); }},
    {"cut body", [] {
         // The header promises 300 bytes but only 40 follow, ending in the middle of the JSON, so
         // a good status comes with a body that never completes.
         return std::make_unique<Raw>("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 300\r\n\r\n"
                                      "{\"name\":\"users/user-1\",\"fields\":{\"coin\":");
     }},
};

class CloudFailureTest : public testing_support::EngineTest {
protected:
    CloudFailureTest() : store_(engine::SettingsStore::Open(dataDir()).ValueOr(nullptr)) {
        engine::SettingsStore::SetCurrent(store_.get());
        store_->SetString("UserData", kSave);
        records_ = GameObject::Create("FirestoreManager")->AddComponent<FirestoreManager>();
        backups_ = GameObject::Create("StorageManager")->AddComponent<StorageManager>();
        records_->account = &account_;
        backups_->account = &account_;
    }
    // The settings store stays current while the base takes the engine down, and is withdrawn
    // before the member that owns it is destroyed.
    void TearDown() override {
        EngineTest::TearDown();
        engine::SettingsStore::SetCurrent(nullptr);
    }

    // Replaces both stores and hands the managers plain pointers to the new ones. The old stores
    // are freed here, so no call may still be running on them.
    void PointAt(const std::string& root) {
        documents_ = std::make_unique<platform::cloud::FirestoreDocumentStore>(account_, "house-1", "", root);
        files_ = std::make_unique<platform::cloud::StorageFileStore>(account_, "house-1.appspot.com", "", root);
        documents_->SetTimeout(1);
        files_->SetTimeout(1);
        records_->firestore = documents_.get();
        // Set by hand, so the record calls have a user to work on without a sign-in first.
        records_->userRef = "user-1";
        backups_->storage = files_.get();
    }
    void WaitFor(const std::function<bool()>& done) { ASSERT_TRUE(testing_support::StepUntil(app(), done)); }

    static constexpr const char* kSave = R"({"uid":null,"characters":[],"charactersPos":null,"rooms":null})";
    Account account_;
    std::unique_ptr<engine::SettingsStore> store_;
    std::unique_ptr<platform::cloud::FirestoreDocumentStore> documents_;
    std::unique_ptr<platform::cloud::StorageFileStore> files_;
    FirestoreManager* records_ = nullptr;
    StorageManager* backups_ = nullptr;
};

TEST_F(CloudFailureTest, EveryCallLogsOneLineAndEndsAsAFailure) {
    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        // A fresh server for each call: a raw one answers one connection only.
        std::unique_ptr<FailingServer> server;
        // Called before each manager call, once the one before it has ended. The assignment
        // destroys the previous server, and the stores are then pointed at the new root.
        auto fresh = [&] {
            server = failure.make();
            PointAt(server->Root());
        };
        // Runs a few more frames before counting, so that a second or late line is caught too. It
        // clears the log at the end, so each call is counted from zero.
        auto expectOneLine = [&](const char* call) {
            Step(3);
            EXPECT_EQ(log().Warnings(), 1) << call;
            EXPECT_EQ(log().Errors(), 0) << call;
            // Each row fails its own way: only the silent server runs into the time-out.
            const bool timedOut = log().Contains("timed out") || log().Contains("Timeout");
            EXPECT_EQ(timedOut, failure.timesOut) << call;
            log().Clear();
        };
        // Drops whatever was logged while the fixture was set up or by the row before.
        log().Clear();

        fresh();
        // A value set beforehand, so that a failed read which overwrote the price would show.
        records_->dallECost = 3;
        engine::Task<engine::Unit> gate = records_->ReadVersion();
        WaitFor([&] { return gate.IsDone(); });
        // The task itself ends well although the server failed: whoever waits on it carries on,
        // and the failure shows only in the log and in the unchanged price.
        EXPECT_TRUE(gate.Succeeded());
        EXPECT_EQ(records_->dallECost, 3) << "the price keeps its value";
        expectOneLine("ReadVersion");

        fresh();
        bool read = false;
        records_->GetUserData([&](std::optional<Data::UserData>) { read = true; });
        // The callback never comes on failure, so the end of the call has to be read from its
        // warning.
        WaitFor([&] { return log().Warnings() > 0; });
        EXPECT_FALSE(read) << "a failed read never calls back";
        expectOneLine("GetUserData");

        fresh();
        const Data::UserData record{"user-1", 40, 4};
        // Empty until the callback runs, which keeps "not answered yet" apart from "answered with
        // false"; the calls below that report a bool do the same.
        std::optional<bool> written;
        records_->SetUserData(record, [&](bool ok) { written = ok; });
        WaitFor([&] { return written.has_value(); });
        EXPECT_FALSE(*written);
        EXPECT_EQ(record, (Data::UserData{"user-1", 40, 4}));
        expectOneLine("SetUserData");

        fresh();
        std::optional<bool> recordDeleted;
        records_->DeleteUserData([&](bool ok) { recordDeleted = ok; });
        WaitFor([&] { return recordDeleted.has_value(); });
        EXPECT_FALSE(*recordDeleted);
        expectOneLine("DeleteUserData");

        fresh();
        std::optional<bool> uploaded;
        backups_->UploadUserDataStorage("game", 10, kSave, [&](bool ok) { uploaded = ok; });
        WaitFor([&] { return uploaded.has_value(); });
        EXPECT_FALSE(*uploaded);
        expectOneLine("UploadUserDataStorage");

        fresh();
        // This callback brings text and no flag, so the optional is what shows that it ran at all.
        std::optional<std::string> downloaded;
        backups_->DownloadUserDataStorage("game", [&](std::string text) { downloaded = std::move(text); });
        WaitFor([&] { return downloaded.has_value(); });
        EXPECT_EQ(*downloaded, "");
        expectOneLine("DownloadUserDataStorage");

        fresh();
        std::optional<bool> backupDeleted;
        backups_->DeleteUserDataStorage("game", [&](bool ok) { backupDeleted = ok; });
        WaitFor([&] { return backupDeleted.has_value(); });
        EXPECT_FALSE(*backupDeleted);
        expectOneLine("DeleteUserDataStorage");
    }
    // Nothing of the device's own was written or taken away on the way.
    EXPECT_EQ(store_->GetString("UserData"), kSave);
    // Checked once after all the rows, so it covers seven calls against each of five failures:
    // none may leave a cloud folder in the data directory.
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "cloud"));
}

}  // namespace
}  // namespace varnel::Cloud
