// The program's cloud as a player meets it: the record of the signed-in player in this device's
// records when no Firebase project is configured, and in Cloud Firestore (its emulator, played
// by a loopback server here) when one is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/SettingsStore.h"
#include "tests/app/GameProcess.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::Capture;
using testing_support::GameRun;
using testing_support::LoopbackHttpServer;
using testing_support::RunGame;

// The first character, the guest sign-in, then the record: the new account's (made as the game
// starts), written, read back.
constexpr const char* kFirstRun = R"(tap **/btnCreate
wait 0.6
tap **/inputName
type Mira
tap **/btnCreateCharacter
wait 0.6
tap **/btnGuest
wait 0.6
expect-active **/gameMenu
call cloud-record
wait 0.2
expect-log ^cloud-record: coin 0, slot 3, uid \S+$
call cloud-record 7 3
wait 0.2
expect-log ^cloud-record: written coin 7, slot 3
call cloud-record
wait 0.2
expect-log ^cloud-record: coin 7, slot 3, uid \S+$
)";

// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// the path is returned and a game is started on it.
std::filesystem::path Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
    return file;
}

// Runs the game once on the test's folder. Script and config are written anew on each call, but
// the data folder under it is left as it is, so a second Play with the same dir is a restart of
// the same installation. The seconds must cover the script's waits, or the run's limit ends it
// early.
GameRun Play(const testing_support::TempDir& dir, const std::string& script, const std::string& config, int seconds = 30) {
    const auto scriptFile = Write(dir.Path() / "run.script", script);
    const auto configFile = Write(dir.Path() / "config.json", config);
    return RunGame("--headless --fast --seconds " + std::to_string(seconds) + " --data-dir " + (dir.Path() / "data").string() + " --config " +
                       configFile.string() + " --script " + scriptFile.string(),
                   Capture::OutputAndErrors);
}

TEST(ProgramCloudTest, TheDevicesOwnRecordIsKeptAcrossRestarts) {
    testing_support::TempDir dir;
    // The minimum version is low enough to let this build in. The other two members are there to
    // show that the section's names are recognised, which the log check below confirms.
    const std::string config = R"({"cloud": {"minversion": "0.1", "model": "babbage", "dallcost": 5}})";
    // The shared script does not end the game itself, so each user of it adds its own quit or
    // further lines.
    const GameRun first = Play(dir, std::string(kFirstRun) + "quit\n", config);
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string log = testing_support::ReadFile(dir.Path() / "data" / "companion-house.log");
    EXPECT_EQ(log.find("does not know"), std::string::npos) << "the cloud section is read:\n" << log;
    // Beside the settings store, not in it: logging out keeps it.
    const auto records = dir.Path() / "data" / "cloud" / "documents" / "users";
    ASSERT_TRUE(std::filesystem::is_directory(records));
    // A default-made iterator marks the end of a directory, so the distance is the number of
    // entries: one player, one record.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(records), std::filesystem::directory_iterator()), 1);

    // The kept sign-in goes straight into the game, and the record is the one written.
    const GameRun second = Play(dir, "wait 0.2\nexpect-active **/gameMenu\ncall cloud-record\nwait 0.2\n"
                                     "expect-log ^cloud-record: coin 7, slot 3, uid \\S+$\nquit\n", config);
    // The second script has no character or sign-in steps. It passes only if the first run left
    // both on disk, along with coin 7 and slot 3.
    EXPECT_EQ(second.status, 0) << second.output;
}

// The minimum version 9.5 is above this build's, so the question panel comes up after sign-in with
// OK as its one choice. The two script lines after the tap on OK are there to catch a game that
// keeps running.
TEST(ProgramCloudTest, AnOutOfDateBuildIsToldToUpdateAndQuitsOnOk) {
    testing_support::TempDir dir;
    const std::string script = R"(tap **/btnCreate
wait 0.6
tap **/inputName
type Mira
tap **/btnCreateCharacter
wait 0.6
tap **/btnGuest
wait 0.6
expect-text **/panelQuest/Dialog/contentText ^Please update to a newer version to continue\.$
expect-text **/panelQuest/Dialog/btnOk/okText ^OK$
expect-inactive **/panelQuest/Dialog/BtnCancel
tap **/btnOk
wait 5
expect-active **/gameMenu
)";
    const GameRun run = Play(dir, script, R"({"cloud": {"minversion": "9.5"}})");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("failed at line 12: tap **/btnOk\n  found: the game quit while this line was running"), std::string::npos) << run.output;
}

TEST(ProgramCloudTest, DeletingTheAccountRestartsWipedAndLeavesTheRecord) {
    testing_support::TempDir dir;
    // The countdown starts from 180 seconds. After 30 it reads 150 or 149, depending on the frame.
    // Cancelling stops it: the reopened panel still shows that value, and starting again sets it
    // back to 180. After 179.6 more seconds it reads 0 with the panel still open, and the deletion
    // itself comes within the next second.
    const std::string script = std::string(kFirstRun) + R"(call cloud-backup {"characters":[]}
wait 0.2
expect-log ^cloud-backup: uploaded$
tap **/btnMenu
wait 0.7
tap **/btnDeleteAccount
wait 0.2
expect-inactive **/panelMenu
tap **/btnStartDelete
wait 30
expect-text **/panelDeleteAccount/Dialog/countdownText ^1(49|50)$
tap **/btnCancelDelete
wait 0.2
expect-active **/panelMenu
tap **/btnDeleteAccount
wait 0.2
expect-text **/panelDeleteAccount/Dialog/countdownText ^1(49|50)$
tap **/btnStartDelete
frames 1
expect-text **/panelDeleteAccount/Dialog/countdownText ^(180|179)$
expect-text **/panelDeleteAccount/Dialog/titleText ^Account will be deleted after <color=red>(180|179)</color>s$
wait 179.6
expect-active **/panelDeleteAccount
expect-text **/panelDeleteAccount/Dialog/countdownText ^0$
wait 1
expect-log ^Delete Account$
expect-active **/startMenu
expect-inactive **/gameMenu
quit
)";
    // The script's waits add up to about 214 seconds of game time, far over the default limit of
    // 30. The empty config has neither a cloud nor a firebase section, so everything is kept in
    // the data folder.
    const GameRun run = Play(dir, script, "{}", 600);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto data = dir.Path() / "data";
    {
        // Opened once the game has ended, and closed again by the block before the folders are
        // looked at.
        auto store = engine::SettingsStore::Open(data);
        ASSERT_TRUE(store);
        for (const char* key : {"UserData", "LOGGED_TYPE", "listchat", "Stamina"}) EXPECT_FALSE(store->HasKey(key)) << key;
    }
    // The account and its backup are gone; the record stays, as the cloud keeps it.
    const auto records = data / "cloud" / "documents" / "users";
    ASSERT_TRUE(std::filesystem::is_directory(records));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(records), std::filesystem::directory_iterator()), 1);
    // is_empty throws for a path that does not exist, so the accounts folder itself has to remain,
    // with nothing in it.
    EXPECT_TRUE(std::filesystem::is_empty(data / "cloud" / "auth" / "accounts"));
    EXPECT_FALSE(std::filesystem::exists(data / "cloud" / "auth" / "user.json"));
    const auto files = data / "cloud" / "files";
    // Folders may stay behind; only a regular file counts as a leftover of the backup. The
    // iterator throws if the files folder is missing, so the upload must have made it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(files))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << " is left";
}

// Speaks as the account and Firestore emulators do, for one anonymous account: sign-up hands out
// its tokens, documents are kept by path (404 when missing, a PATCH replaces the whole document)
// and let in only with that account's ID token.
class FakeFirebase {
public:
    // What follows this prefix in a request's path is the document's name, such as users/uid-anon,
    // and that is the key it is kept under.
    static constexpr const char* kDocuments = "/v1/projects/house-1/databases/(default)/documents/";

    // The handler holds this object's address, so the object must stay where it was made. server_
    // is declared last: the mutex and the documents exist before a request can arrive, and they
    // outlive the server on the way out.
    FakeFirebase() : server_([this](const LoopbackHttpServer::Seen& seen, httplib::Response& res) { Serve(seen, res); }) {}

    LoopbackHttpServer& server() { return server_; }
    // Host and port without a scheme, the form in which emulator hosts are given in the config.
    // The port is the server's own, so it is known only once the server is up.
    std::string Host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

private:
    // Sign-up is answered before the token is checked, since a caller has no token until it has
    // signed up. Everything else must be a document path with the token handed out there, or it
    // gets 403; that includes storage requests sent to this same server.
    void Serve(const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
        // The HTTP server may run handlers on several threads, and they share documents_.
        std::lock_guard lock(mutex_);
        if (seen.path == "/identitytoolkit.googleapis.com/v1/accounts:signUp") {
            res.set_content(R"({"idToken":"id-anon-1","refreshToken":"refresh-anon-1","expiresIn":"3600","localId":"uid-anon"})",
                            "application/json");
            return;
        }
        // rfind with position 0 looks at the start of the string alone, so this is a prefix test.
        if (seen.path.rfind(kDocuments, 0) != 0 || seen.Header("Authorization") != "Bearer id-anon-1") {
            res.status = 403;
            return;
        }
        const std::string name = seen.path.substr(std::string(kDocuments).size());
        if (seen.method == "GET") {
            const auto it = documents_.find(name);
            if (it == documents_.end()) {
                res.status = 404;
                res.set_content(R"({"error":{"code":404,"status":"NOT_FOUND"}})", "application/json");
                return;
            }
            res.set_content(it->second.dump(), "application/json");
        } else if (seen.method == "PATCH") {
            // With exceptions turned off, a body that is not JSON comes back as a discarded value
            // and is answered with 400 instead of throwing in the server's thread.
            const auto body = nlohmann::json::parse(seen.body, nullptr, false);
            if (body.is_discarded() || !body.contains("fields")) {
                res.status = 400;
                return;
            }
            // The stored document is replaced whole, so a field left out of a PATCH is gone
            // afterwards. The test can therefore read the full record from one request.
            documents_[name] = {{"name", "projects/house-1/databases/(default)/documents/" + name}, {"fields", body["fields"]}};
            res.set_content(documents_[name].dump(), "application/json");
        } else {
            res.status = 405;
        }
    }

    std::mutex mutex_;
    std::map<std::string, nlohmann::json> documents_;
    LoopbackHttpServer server_;
};

TEST(ProgramCloudTest, AFirebaseProjectKeepsTheRecordInFirestore) {
    testing_support::TempDir dir;
    FakeFirebase firebase;
    // One fake server stands in for the three emulators, which is why the hosts are equal. It must
    // be running before the config is written, because the port goes into it.
    const nlohmann::json config = {{"firebase",
                                    {{"projectId", "house-1"},
                                     {"apiKey", "test-key"},
                                     {"authEmulatorHost", firebase.Host()},
                                     {"firestoreEmulatorHost", firebase.Host()},
                                     {"storageBucket", "house-1.appspot.com"},
                                     {"storageEmulatorHost", firebase.Host()}}}};
    const GameRun run = Play(dir, std::string(kFirstRun) + "quit\n", config.dump());
    ASSERT_EQ(run.status, 0) << run.output;

    bool read = false;
    std::vector<nlohmann::json> written;
    for (const auto& seen : firebase.server().Requests()) {
        // Other requests, such as the sign-up, are passed over. The writes stay in the order in
        // which the server saw them.
        if (seen.path != std::string(FakeFirebase::kDocuments) + "users/uid-anon") continue;
        if (seen.method == "GET") read = true;
        if (seen.method == "PATCH") written.push_back(nlohmann::json::parse(seen.body)["fields"]);
    }
    EXPECT_TRUE(read);
    // The new account's record, made as the game starts, then the one the script wrote.
    ASSERT_EQ(written.size(), 2u);
    // Firestore's JSON wraps each value in its type and sends integers as strings, so coin 7 is
    // {"integerValue": "7"}. The slot is 3 in both writes and needs no parameter.
    const auto record = [](const char* coin) {
        return nlohmann::json{{"coin", {{"integerValue", coin}}}, {"slot", {{"integerValue", "3"}}}, {"uid", {{"stringValue", "uid-anon"}}}};
    };
    EXPECT_EQ(written[0], record("0"));
    EXPECT_EQ(written[1], record("7"));
    // Nothing of the record is kept on the device when the cloud holds it.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data" / "cloud" / "documents"));
}

}  // namespace
