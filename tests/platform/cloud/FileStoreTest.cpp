// The same cases against Cloud Storage's REST API (a loopback server that keeps objects the way
// the service does) and against the device's own files.
#include "platform/cloud/FileStore.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/cloud/LocalFileStore.h"
#include "platform/cloud/StorageFileStore.h"
#include "tests/platform/cloud/FixedTokens.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RawTcpServer.h"
#include "tests/support/StepUntil.h"

namespace platform::cloud {
namespace {

using testing_support::LoopbackHttpServer;
using testing_support::RawTcpServer;

// Names the bucket, so a store that talks to FakeStorage has to be built with
// "house-1.appspot.com".
constexpr const char* kObjects = "/v0/b/house-1.appspot.com/o";
// Several segments deep, so the local store has to deal with folders and the other one with
// escaped slashes.
constexpr const char* kPath = "users/user-1/data/game.data";

// Keeps objects by name as Cloud Storage does: a media upload names the object in its query, the
// object's own address carries the whole name escaped as one segment, a missing one is a 404.
class FakeStorage {
public:
    FakeStorage()
        : server_([this](const LoopbackHttpServer::Seen& seen, httplib::Response& res) { Serve(seen, res); }) {}
    LoopbackHttpServer& server() { return server_; }

private:
    // Handles uploads first, since they go to the collection's address and carry the name in the
    // query. Other requests need the name in the path and an object that exists, so a GET or
    // DELETE of a missing one ends in 404.
    void Serve(const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        if (seen.Header("Authorization") != "Firebase token-1") {
            res.status = 401;
            return;
        }
        if (seen.method == "POST" && seen.path == kObjects) {
            // Taken from the raw target, where the query is still escaped. Without a '?', find
            // gives npos, adding 1 wraps to 0, and the whole target then fails the prefix check
            // below.
            const std::string query = seen.target.substr(seen.target.find('?') + 1);
            const std::string prefix = "uploadType=media&name=";
            if (query.rfind(prefix, 0) != 0) {
                res.status = 400;
                return;
            }
            // Turns "users%2Fuser-1" back into "users/user-1"; true also reads '+' as a space. The
            // key then matches the name taken from the path further down, which arrives already
            // unescaped.
            const std::string name = httplib::detail::decode_url(query.substr(prefix.size()), true);
            objects_[name] = seen.body;
            res.set_content(nlohmann::json{{"name", name}, {"size", std::to_string(seen.body.size())}}.dump(),
                            "application/json");
            return;
        }
        const std::string prefix = std::string(kObjects) + "/";
        if (seen.path.rfind(prefix, 0) != 0) {
            res.status = 400;
            return;
        }
        const std::string name = seen.path.substr(prefix.size());
        auto it = objects_.find(name);
        if (it == objects_.end()) {
            res.status = 404;
            res.set_content(R"({"error":{"code":404,"message":"Not Found."}})", "application/json");
            return;
        }
        // A GET without alt=media falls through to the 400, so a store that forgets it can't pass.
        if (seen.method == "GET" && seen.target.find("alt=media") != std::string::npos) {
            res.set_content(it->second, "application/octet-stream");
        } else if (seen.method == "DELETE") {
            // A second delete finds no object and gets the 404 above, unlike a Firestore document,
            // whose repeated delete succeeds.
            objects_.erase(it);
            res.status = 204;
        } else {
            res.status = 400;
        }
    }

    std::mutex mutex_;
    std::map<std::string, std::string> objects_;
    // Last member, so it starts after the lock and the map and stops before they are destroyed.
    LoopbackHttpServer server_;
};

enum class Kind { Storage, Local };

class StoreFixture : public testing_support::EngineTest {
protected:
    // Steps the app until the task ends. EXPECT is used because an ASSERT can't leave a function
    // that returns a value.
    template <class T>
    engine::Result<T> Wait(const engine::Task<T>& task) {
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return task.IsDone(); }));
        return task.Result();
    }
    // Lives in the base class, so it outlasts the stores that the derived fixtures and tests build
    // with it.
    testing_support::FixedTokens tokens_;
};

// Runs each case against both stores. storage_ is null for Local, so request counts may be read
// only after testing it.
class FileStoreTest : public StoreFixture, public ::testing::WithParamInterface<Kind> {
protected:
    FileStoreTest() {
        if (GetParam() == Kind::Storage) {
            storage_ = std::make_unique<FakeStorage>();
            store_ = std::make_unique<StorageFileStore>(tokens_, "house-1.appspot.com", "", storage_->server().Url(""));
        } else {
            store_ = std::make_unique<LocalFileStore>(dataDir() / "cloud");
        }
    }
    std::unique_ptr<FakeStorage> storage_;
    std::unique_ptr<FileStore> store_;
};

TEST_P(FileStoreTest, UploadedBytesComeBackUnchanged) {
    const std::string text = "{\"name\":\"Zoë\",\"note\":\"日本語 🐈\",\"nul\":\"\\u0000\"}\n";
    ASSERT_TRUE(Wait(store_->Upload(kPath, text)).ok());
    auto back = Wait(store_->Download(kPath, 524288000));
    ASSERT_TRUE(back.ok()) << back.error().text;
    EXPECT_EQ(**back, text);
    // A second upload replaces the first.
    ASSERT_TRUE(Wait(store_->Upload(kPath, "short")).ok());
    EXPECT_EQ(**Wait(store_->Download(kPath, 524288000)), "short");
}

// A missing file is an answer, not a failure: the download gives no bytes.
TEST_P(FileStoreTest, AMissingFileDownloadsAsNoneAndFailsToDelete) {
    auto missing = Wait(store_->Download(kPath, 1000));
    ASSERT_TRUE(missing.ok()) << missing.error().text;
    EXPECT_FALSE(*missing);
    // Deleting is stricter than downloading: with nothing there, it is a failure.
    EXPECT_FALSE(Wait(store_->Delete(kPath)).ok());
}

TEST_P(FileStoreTest, DeletedFileIsGone) {
    ASSERT_TRUE(Wait(store_->Upload(kPath, "x")).ok());
    EXPECT_TRUE(Wait(store_->Delete(kPath)).ok());
    auto gone = Wait(store_->Download(kPath, 1000));
    ASSERT_TRUE(gone.ok()) << gone.error().text;
    EXPECT_FALSE(*gone);
    EXPECT_FALSE(Wait(store_->Delete(kPath)).ok());
}

TEST_P(FileStoreTest, AFileLargerThanAllowedFailsToDownload) {
    // One byte over the limit of 1000 has to fail, and a limit of exactly 1001 has to pass, so the
    // limit is inclusive.
    ASSERT_TRUE(Wait(store_->Upload(kPath, std::string(1001, 'a'))).ok());
    EXPECT_FALSE(Wait(store_->Download(kPath, 1000)).ok());
    EXPECT_TRUE(Wait(store_->Download(kPath, 1001)).ok());
}

TEST_P(FileStoreTest, PathsOutsideTheStoreAreRefusedBeforeAnythingIsSent) {
    // Covers an empty path, empty segments at the start, middle and end, both dot segments, and a
    // space.
    for (const char* path : {"", "/users/a", "users//a", "users/../../etc/passwd", "users/./a", "users/a b", "users/a/"}) {
        EXPECT_FALSE(Wait(store_->Upload(path, "x")).ok()) << path;
        EXPECT_FALSE(Wait(store_->Download(path, 10)).ok()) << path;
        EXPECT_FALSE(Wait(store_->Delete(path)).ok()) << path;
    }
    if (storage_) {
        // Shows that the store refused the paths itself and didn't rely on the server's answer.
        EXPECT_EQ(storage_->server().RequestCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, FileStoreTest, ::testing::Values(Kind::Storage, Kind::Local),
                         [](const auto& info) { return info.param == Kind::Storage ? "Storage" : "Local"; });

class StorageWireTest : public StoreFixture {};

TEST_F(StorageWireTest, AnUploadIsAMediaPostOfTheRawBytesUnderTheFullName) {
    FakeStorage fake;
    StorageFileStore store(tokens_, "house-1.appspot.com", "", fake.server().Url(""));
    // "Grüße" is five letters but seven bytes in UTF-8, and the body has to hold those bytes
    // without any wrapping.
    ASSERT_TRUE(Wait(store.Upload(kPath, "Grüße")).ok());
    ASSERT_TRUE(Wait(store.Download(kPath, 100)).ok());
    auto seen = fake.server().Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    // The slashes inside the name become %2F, which keeps the whole name one segment. Dots and
    // hyphens stay as they are.
    EXPECT_EQ(seen[0].target, std::string(kObjects) + "?uploadType=media&name=users%2Fuser-1%2Fdata%2Fgame.data");
    EXPECT_EQ(seen[0].Header("Authorization"), "Firebase token-1");
    EXPECT_EQ(seen[0].body, "Grüße");
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[1].target, std::string(kObjects) + "/users%2Fuser-1%2Fdata%2Fgame.data?alt=media");
}

TEST_F(StorageWireTest, TheEmulatorIsReachedOverPlainHttp) {
    // Only addresses are built here; nothing is sent, so no emulator has to run.
    StorageFileStore emulated(tokens_, "b", "127.0.0.1:9199");
    EXPECT_EQ(emulated.ObjectUrl("users/u"), "http://127.0.0.1:9199/v0/b/b/o/users%2Fu");
    StorageFileStore real(tokens_, "b");
    EXPECT_EQ(real.ObjectUrl("users/u"), "https://firebasestorage.googleapis.com/v0/b/b/o/users%2Fu");
}

TEST_F(StorageWireTest, FailingServersFailEveryCall) {
    // The order counts: the loop below treats index 1, the HTML answer, differently.
    const std::function<void(const LoopbackHttpServer::Seen&, httplib::Response&)> handlers[] = {
        [](const auto&, httplib::Response& res) { res.status = 500; },
        [](const auto&, httplib::Response& res) { res.set_content("<html>oops", "text/html"); },
        // Only a 404 says the file is missing: a refusal or an unavailable service is a failure.
        [](const auto&, httplib::Response& res) { res.status = 403; },
        [](const auto&, httplib::Response& res) { res.status = 503; },
    };
    for (size_t i = 0; i < std::size(handlers); ++i) {
        LoopbackHttpServer server(handlers[i]);
        StorageFileStore store(tokens_, "b", "", server.Url(""));
        EXPECT_FALSE(Wait(store.Upload(kPath, "x")).ok()) << i;
        // The HTML comes with status 200. An upload expects JSON back and has to fail, but to a
        // download those bytes could be the file itself.
        if (i != 1) {
            EXPECT_FALSE(Wait(store.Download(kPath, 100)).ok()) << i;
            EXPECT_FALSE(Wait(store.Delete(kPath)).ok()) << i;
        }
    }
    StorageFileStore refused(tokens_, "b", "", "http://127.0.0.1:1");
    EXPECT_FALSE(Wait(refused.Upload(kPath, "x")).ok());
    EXPECT_FALSE(Wait(refused.Download(kPath, 100)).ok());
    EXPECT_FALSE(Wait(refused.Delete(kPath)).ok());

    // Promises 100 bytes and sends 14.
    RawTcpServer cut(
        [](int socket) {
            RawTcpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"name\":\"users");
        },
        false);
    StorageFileStore cutStore(tokens_, "b", "", cut.Url(""));
    // A download has no format to check, so the missing bytes are the only sign of trouble. The
    // limit of 1000 is well above the promised length, so size can't be the cause.
    EXPECT_FALSE(Wait(cutStore.Download(kPath, 1000)).ok());
}

}  // namespace
}  // namespace platform::cloud
