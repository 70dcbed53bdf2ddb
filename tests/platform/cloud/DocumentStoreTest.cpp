// The same cases against Cloud Firestore's REST API (a loopback server that keeps documents the
// way the service does) and against the device's own documents.
#include "platform/cloud/DocumentStore.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/cloud/FirestoreDocumentStore.h"
#include "platform/cloud/FirestoreValue.h"
#include "platform/cloud/LocalDocumentStore.h"
#include "tests/platform/cloud/FixedTokens.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RawTcpServer.h"
#include "tests/support/StepUntil.h"

namespace platform::cloud {
namespace {

using testing_support::LoopbackHttpServer;
using testing_support::RawTcpServer;

// The project id is part of the prefix, so a store has to be built with "house-1"; with an
// accepted token and another project, Serve answers 400.
constexpr const char* kDocuments = "/v1/projects/house-1/databases/(default)/documents/";

// Keeps documents by their path as Firestore does: GET answers 404 for a missing one, a PATCH
// without a mask replaces the whole document, DELETE succeeds whether or not it was there. Only
// the current token is let in.
class FakeFirestore {
public:
    // The handler captures this, so the object has to stay where it was built for as long as the
    // server runs.
    FakeFirestore()
        : server_([this](const LoopbackHttpServer::Seen& seen, httplib::Response& res) { Serve(seen, res); }) {}

    LoopbackHttpServer& server() { return server_; }
    // Compared with the whole header, scheme included. Changing it makes Serve turn down a token
    // it took before.
    std::string acceptedToken = "Bearer token-1";

private:
    // The token is checked before the path, so a wrong one gets 401 even for a missing document.
    // What follows the prefix, such as "users/user-1", is the map key, with collection and id
    // still joined.
    void Serve(const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
        // Requests may arrive on the HTTP server's own threads, so the map is touched only under
        // this lock.
        std::lock_guard lock(mutex_);
        if (seen.Header("Authorization") != acceptedToken) {
            res.status = 401;
            res.set_content(R"({"error":{"code":401,"status":"UNAUTHENTICATED"}})", "application/json");
            return;
        }
        // rfind from position 0 can match only at the start, which makes this a test for the
        // prefix.
        if (seen.path.rfind(kDocuments, 0) != 0) {
            res.status = 400;
            return;
        }
        const std::string name = seen.path.substr(std::string(kDocuments).size());
        if (seen.method == "GET") {
            auto it = documents_.find(name);
            if (it == documents_.end()) {
                res.status = 404;
                res.set_content(R"({"error":{"code":404,"status":"NOT_FOUND"}})", "application/json");
                return;
            }
            res.set_content(it->second.dump(), "application/json");
        } else if (seen.method == "PATCH") {
            // With false as the last argument the parser returns a discarded value on bad JSON
            // instead of throwing inside the handler, so the caller gets a 400.
            auto body = nlohmann::json::parse(seen.body, nullptr, false);
            if (body.is_discarded() || !body.contains("fields")) {
                res.status = 400;
                return;
            }
            // Built from this body alone, so nothing of an earlier write survives. The fields stay
            // in the typed form they came in, and a later GET echoes them. The time is a constant.
            nlohmann::json document = {{"name", "projects/house-1/databases/(default)/documents/" + name},
                                       {"fields", body["fields"]},
                                       {"updateTime", "2026-06-01T12:00:00Z"}};
            documents_[name] = document;
            res.set_content(document.dump(), "application/json");
        } else if (seen.method == "DELETE") {
            documents_.erase(name);
            res.set_content("{}", "application/json");
        } else {
            res.status = 405;
        }
    }

    std::mutex mutex_;
    std::map<std::string, nlohmann::json> documents_;
    // Declared last: the lock and the map exist before the server can call Serve, and the server
    // is destroyed before them.
    LoopbackHttpServer server_;
};

enum class Kind { Firestore, Local };

// Each TEST_P runs once per Kind through the DocumentStore interface, so a case may expect only
// what both stores do. firestore_ stays null for Local, and a case that looks at requests has to
// test it first.
class DocumentStoreTest : public testing_support::EngineTest, public ::testing::WithParamInterface<Kind> {
protected:
    DocumentStoreTest() {
        if (GetParam() == Kind::Firestore) {
            firestore_ = std::make_unique<FakeFirestore>();
            // The third argument is the emulator's host, left empty here. The fourth is the base
            // address, pointed at the loopback server so that calls go there and not to the
            // service.
            store_ = std::make_unique<FirestoreDocumentStore>(tokens_, "house-1", "", firestore_->server().Url(""));
        } else {
            store_ = std::make_unique<LocalDocumentStore>(dataDir() / "cloud", CloudSettings{});
        }
    }

    // Steps the app until the task is done, then hands out its result. The check is an EXPECT
    // because GoogleTest's ASSERT macros return without a value and can't be used in a function
    // that returns one; a task that never finishes marks the test failed here.
    template <class T>
    engine::Result<T> Wait(const engine::Task<T>& task) {
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return task.IsDone(); }));
        return task.Result();
    }

    // Members are destroyed in reverse, so the store goes first, then the server it calls, then
    // the tokens it was given.
    testing_support::FixedTokens tokens_;
    std::unique_ptr<FakeFirestore> firestore_;
    std::unique_ptr<DocumentStore> store_;
};

TEST_P(DocumentStoreTest, MissingDocumentReadsAsNone) {
    auto result = Wait(store_->Get("users", "nobody"));
    ASSERT_TRUE(result.ok()) << result.error().text;
    // Two layers: the Result says whether the call worked, the optional inside it whether the
    // document exists. A missing document is a success with an empty optional.
    EXPECT_FALSE(result->has_value());
}

TEST_P(DocumentStoreTest, WrittenDocumentReadsBackWithEveryType) {
    // Values that a conversion could easily change: the lowest 32-bit integer, a whole number that
    // has to stay an integer, a fraction, a name with two-byte and four-byte UTF-8 characters, and
    // an empty FieldValue that has to come back as a field and not be dropped.
    const DocumentFields record = {{"uid", std::string("user-1")},
                                   {"coin", std::int64_t{-2147483648LL}},
                                   {"slot", std::int64_t{3}},
                                   {"rate", 0.25},
                                   {"named", std::string("Zoë 🐈")},
                                   {"flag", true},
                                   {"none", FieldValue{}}};
    ASSERT_TRUE(Wait(store_->Set("users", "user-1", record)).ok());
    auto result = Wait(store_->Get("users", "user-1"));
    ASSERT_TRUE(result.ok()) << result.error().text;
    ASSERT_TRUE(result->has_value());
    // The first star opens the Result, the second the optional, which the lines above have
    // checked.
    EXPECT_EQ(**result, record);
}

TEST_P(DocumentStoreTest, AWriteReplacesTheWholeDocument) {
    ASSERT_TRUE(Wait(store_->Set("users", "user-1", {{"coin", std::int64_t{5}}, {"slot", std::int64_t{3}}})).ok());
    // Leaves slot out on purpose: a store that merged would give back coin 6 together with the old
    // slot 3.
    ASSERT_TRUE(Wait(store_->Set("users", "user-1", {{"coin", std::int64_t{6}}})).ok());
    auto result = Wait(store_->Get("users", "user-1"));
    ASSERT_TRUE(result.ok() && result->has_value());
    EXPECT_EQ(**result, (DocumentFields{{"coin", std::int64_t{6}}}));
}

TEST_P(DocumentStoreTest, DeletedDocumentIsGoneAndDeletingAgainSucceeds) {
    ASSERT_TRUE(Wait(store_->Set("users", "user-1", {{"coin", std::int64_t{1}}})).ok());
    EXPECT_TRUE(Wait(store_->Delete("users", "user-1")).ok());
    auto result = Wait(store_->Get("users", "user-1"));
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result->has_value());
    EXPECT_TRUE(Wait(store_->Delete("users", "user-1")).ok());
}

TEST_P(DocumentStoreTest, NamesThatAreNotOneSegmentAreRefusedBeforeAnythingIsSent) {
    // Covers an empty name, both dot names, a climb to the parent folder and both kinds of slash.
    // Either slash could split a name into two segments, in a URL or in a file path.
    for (const char* id : {"", ".", "..", "../settings", "a/b", "a\\b"}) {
        EXPECT_FALSE(Wait(store_->Get("users", id)).ok()) << id;
        EXPECT_FALSE(Wait(store_->Set("users", id, {{"coin", std::int64_t{1}}})).ok()) << id;
        // The bad name stands in the collection's place here, so both parts of the address are
        // checked.
        EXPECT_FALSE(Wait(store_->Delete(id, "x")).ok()) << id;
    }
    if (firestore_) {
        // The fake would also refuse some of these, so a failed call alone proves little. A count
        // of 0 shows that the store itself said no.
        EXPECT_EQ(firestore_->server().RequestCount(), 0u);
    }
}

// The last argument names the variants, so results read ".../Firestore" and ".../Local" in place
// of ".../0" and ".../1".
INSTANTIATE_TEST_SUITE_P(Stores, DocumentStoreTest, ::testing::Values(Kind::Firestore, Kind::Local),
                         [](const auto& info) { return info.param == Kind::Firestore ? "Firestore" : "Local"; });

// For cases that belong to one kind of store. Each test builds its own store and server, which
// lets it inspect the raw requests, answer wrongly or write broken files.
class FirestoreWireTest : public testing_support::EngineTest {
protected:
    template <class T>
    engine::Result<T> Wait(const engine::Task<T>& task) {
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return task.IsDone(); }));
        return task.Result();
    }
    testing_support::FixedTokens tokens_;
};

TEST_F(FirestoreWireTest, AWriteIsAPatchOfTheTypedFieldsWithTheUsersToken) {
    FakeFirestore fake;
    FirestoreDocumentStore store(tokens_, "house-1", "", fake.server().Url(""));
    // The space in the id shows where escaping applies: the address has to carry "user%201", while
    // the uid field keeps "user 1".
    ASSERT_TRUE(Wait(store.Set("users", "user 1", {{"uid", std::string("user 1")}, {"coin", std::int64_t{12}}})).ok());
    auto seen = fake.server().Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "PATCH");
    EXPECT_EQ(seen[0].target, std::string(kDocuments) + "users/user%201");
    EXPECT_EQ(seen[0].Header("Authorization"), "Bearer token-1");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
    // Compared as parsed JSON, so member order and spacing don't matter. Firestore's JSON carries
    // integers as strings, hence "12" in quotes.
    EXPECT_EQ(nlohmann::json::parse(seen[0].body),
              nlohmann::json::parse(R"({"fields":{"uid":{"stringValue":"user 1"},"coin":{"integerValue":"12"}}})"));
}

TEST_F(FirestoreWireTest, ATurnedDownTokenIsRefreshedOnceAndTheCallSentAgain) {
    FakeFirestore fake;
    fake.acceptedToken = "Bearer token-2";
    FirestoreDocumentStore store(tokens_, "house-1", "", fake.server().Url(""));
    // The first request carries token-1 and gets 401, the second carries token-2 and gets 404. A
    // missing document is a valid answer, so the result is ok although nothing was ever stored.
    auto result = Wait(store.Get("users", "user-1"));
    ASSERT_TRUE(result.ok()) << result.error().text;
    auto seen = fake.server().Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Header("Authorization"), "Bearer token-1");
    EXPECT_EQ(seen[1].Header("Authorization"), "Bearer token-2");

    // A token that is still turned down after the refresh is a failure, not a loop.
    fake.acceptedToken = "Bearer never";
    EXPECT_FALSE(Wait(store.Get("users", "user-1")).ok());
    // Two requests from the first Get and two from this one: the first try and a single retry.
    EXPECT_EQ(fake.server().RequestCount(), 4u);
}

TEST_F(FirestoreWireTest, NoTokenMeansNothingIsSent) {
    FakeFirestore fake;
    tokens_.fail = true;
    FirestoreDocumentStore store(tokens_, "house-1", "", fake.server().Url(""));
    auto result = Wait(store.Set("users", "user-1", {}));
    EXPECT_FALSE(result.ok());
    // The error has to name the missing sign-in. With the count of 0 below, this shows that the
    // token is obtained before any request goes out.
    EXPECT_NE(result.error().text.find("signed out"), std::string::npos);
    EXPECT_EQ(fake.server().RequestCount(), 0u);
}

TEST_F(FirestoreWireTest, TheEmulatorIsReachedOverPlainHttp) {
    FakeFirestore fake;
    const std::string url = fake.server().Url("");
    FirestoreDocumentStore store(tokens_, "house-1", url.substr(std::string("http://").size()));
    EXPECT_EQ(store.DocumentUrl("users", "u"), url + kDocuments + "users/u");
    EXPECT_TRUE(Wait(store.Get("users", "u")).ok());
    // With neither host nor base address the store falls back to the real service. Only the URL is
    // built, so this needs no network.
    FirestoreDocumentStore real(tokens_, "house-1");
    EXPECT_EQ(real.DocumentUrl("public", "Game"), std::string("https://firestore.googleapis.com") + kDocuments + "public/Game");
}

// Every way a server can fail: each call fails with a reason, and none is taken for an answer.
TEST_F(FirestoreWireTest, FailingServersFailEveryCall) {
    struct Server {
        const char* name;
        std::function<void(const LoopbackHttpServer::Seen&, httplib::Response&)> handler;
    };
    const Server servers[] = {
        {"500", [](const auto&, httplib::Response& res) { res.status = 500; }},
        {"garbage", [](const auto&, httplib::Response& res) { res.set_content("<html>oops", "text/html"); }},
        {"wrong shape", [](const auto&, httplib::Response& res) {
             // Sound JSON in the right outline, but "many" isn't a number, so the read has to fail
             // while converting the field and not come back as 0.
             res.set_content(R"({"fields":{"coin":{"integerValue":"many"}}})", "application/json");
         }},
    };
    for (const auto& s : servers) {
        LoopbackHttpServer server(s.handler);
        FirestoreDocumentStore store(tokens_, "house-1", "", server.Url(""));
        auto read = Wait(store.Get("users", "user-1"));
        EXPECT_FALSE(read.ok()) << s.name;
        EXPECT_FALSE(read.error().text.empty()) << s.name;
        // The wrong-shape server answers a write with status 200 and sound JSON, and this test
        // claims nothing about that case.
        if (std::string(s.name) != "wrong shape") {
            EXPECT_FALSE(Wait(store.Set("users", "user-1", {{"coin", std::int64_t{1}}})).ok()) << s.name;
        }
        // The other two servers answer with status 200, so a failed delete is expected only from
        // the 500.
        if (std::string(s.name) == "500") {
            EXPECT_FALSE(Wait(store.Delete("users", "user-1")).ok()) << s.name;
        }
    }

    // Nobody listening.
    FirestoreDocumentStore refused(tokens_, "house-1", "", "http://127.0.0.1:1");
    EXPECT_FALSE(Wait(refused.Get("users", "user-1")).ok());
    EXPECT_FALSE(Wait(refused.Set("users", "user-1", {})).ok());
    EXPECT_FALSE(Wait(refused.Delete("users", "user-1")).ok());

    // An answer cut off half way.
    RawTcpServer cut(
        [](int socket) {
            // The header promises 200 bytes, but only 39 follow and the last brace is missing.
            RawTcpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 200\r\n\r\n"
                                       R"({"fields":{"coin":{"integerValue":"1"}})");
        },
        false);
    FirestoreDocumentStore cutStore(tokens_, "house-1", "", cut.Url(""));
    EXPECT_FALSE(Wait(cutStore.Get("users", "user-1")).ok());
}

// A hostile service's record: nesting far past any record, or a good document with a second one
// behind a NUL byte. The read fails with the reason and nothing is taken from it.
TEST_F(FirestoreWireTest, ARecordNestedTooDeepOrWithANulByteIsRefusedWithItsReason) {
    using namespace std::string_literals;
    // A record that reads well by itself, so in the second case only what follows it can be the
    // cause of the refusal.
    const std::string good = R"({"fields":{"coin":{"integerValue":"1"}}})";
    struct Case {
        const char* name;
        std::string body;
        const char* reason;
    };
    // The 300000 brackets are balanced, so the first body is valid JSON and only its depth is
    // wrong. In the second, the s suffix matters: as a plain C string "\0" would count as empty,
    // and the NUL would never get into the body.
    const Case cases[] = {
        {"nested", R"({"fields":{"coin":{"integerValue":"1"}},"x":)" + std::string(300000, '[') + std::string(300000, ']') + "}",
         "the answer nests deeper than 512 levels"},
        {"NUL and a second document", good + "\0"s + R"({"fields":{"coin":{"integerValue":"999"}}})", "the answer holds a NUL byte"},
    };
    for (const Case& c : cases) {
        // The body is a std::string with a known length, so the NUL and everything behind it are
        // sent.
        LoopbackHttpServer server([&](const auto&, httplib::Response& res) { res.set_content(c.body, "application/json"); });
        FirestoreDocumentStore store(tokens_, "house-1", "", server.Url(""));
        auto read = Wait(store.Get("users", "user-1"));
        EXPECT_FALSE(read.ok()) << c.name;
        // Checks the reason as well, since a failure for some other cause would pass the line
        // above.
        EXPECT_NE(read.error().text.find(c.reason), std::string::npos) << c.name << ": " << read.error().text;
        // The fields written here are fine. The write fails because the server's answer to it is
        // checked in the same way.
        EXPECT_FALSE(Wait(store.Set("users", "user-1", {{"coin", std::int64_t{1}}})).ok()) << c.name;
    }

    // The device's own record file is read the same way.
    LocalDocumentStore local(dataDir() / "cloud", CloudSettings{});
    const auto file = local.DocumentFile("users", "user-1");
    // An ofstream doesn't create folders, and no Set has run that could have made them.
    std::filesystem::create_directories(file.parent_path());
    { std::ofstream(file, std::ios::binary) << cases[0].body; }
    // The stream was closed at the end of its own block, so the whole body is written out before
    // this read.
    auto read = Wait(local.Get("users", "user-1"));
    EXPECT_FALSE(read.ok());
    EXPECT_NE(read.error().text.find("nests deeper than 512 levels"), std::string::npos) << read.error().text;
}

TEST_F(FirestoreWireTest, LocalPublicGameDocumentComesFromTheSettingsAndIsReadOnly) {
    CloudSettings settings;
    settings.minVersion = "1.5";
    settings.pictureCost = 8;
    LocalDocumentStore store(dataDir() / "cloud", settings);
    auto game = Wait(store.Get("public", "Game"));
    ASSERT_TRUE(game.ok());
    // The model wasn't set above, so its default shows next to the two changed values.
    EXPECT_EQ(**game, (DocumentFields{{"minversion", std::string("1.5")},
                                            {"model", std::string("babbage")},
                                            {"dallcost", std::int64_t{8}}}));
    // The document is made from the settings, so the store has to refuse changes to it.
    EXPECT_FALSE(Wait(store.Set("public", "Game", {})).ok());
    EXPECT_FALSE(Wait(store.Delete("public", "Game")).ok());
}

TEST_F(FirestoreWireTest, LocalDocumentThatIsNotADocumentFailsToReadAndIsNotReplacedByTheRead) {
    LocalDocumentStore store(dataDir() / "cloud", CloudSettings{});
    const auto file = store.DocumentFile("users", "user-1");
    // The file is written by hand because Set would produce a well-formed one. Its text stops in
    // the middle of the coin field.
    std::filesystem::create_directories(file.parent_path());
    { std::ofstream(file) << "{\"fields\": {\"coin\": "; }
    EXPECT_FALSE(Wait(store.Get("users", "user-1")).ok());
    // A failed read has to leave the file in place and not clear it away as if the document were
    // missing.
    EXPECT_TRUE(std::filesystem::exists(file));
    // Files sit under the folder given, whatever the id holds.
    EXPECT_EQ(store.DocumentFile("users", "a b").parent_path(), dataDir() / "cloud" / "documents" / "users");
}

}  // namespace
}  // namespace platform::cloud
