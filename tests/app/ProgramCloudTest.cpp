// The program's cloud as a player meets it: the record of the signed-in player in this device's
// records when no Firebase project is configured, and in Cloud Firestore (its emulator, played
// by a loopback server here) when one is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/SettingsStore.h"
#include "tests/app/GameProcess.h"
#include "tests/support/FakeFirebase.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::Capture;
using testing_support::GameRun;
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

// The stream is a temporary, so the file is flushed and closed at the end of this statement.
// Without that, a game started right afterwards could read a script or config that is still partly
// in the buffer.
std::filesystem::path Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
    return file;
}

// The game's own files go to the "data" folder under dir. A second call with the same dir
// therefore continues from what the first run saved, while run.script and config.json are
// overwritten. The seconds value limits the run, so it has to exceed the sum of the script's
// waits.
GameRun Play(const testing_support::TempDir& dir, const std::string& script, const std::string& config, int seconds = 30) {
    const auto scriptFile = Write(dir.Path() / "run.script", script);
    const auto configFile = Write(dir.Path() / "config.json", config);
    return RunGame("--headless --fast --seconds " + std::to_string(seconds) + " --data-dir " + (dir.Path() / "data").string() + " --config " +
                       configFile.string() + " --script " + scriptFile.string(),
                   Capture::OutputAndErrors);
}

TEST(ProgramCloudTest, TheDevicesOwnRecordIsKeptAcrossRestarts) {
    testing_support::TempDir dir;
    const std::string config = R"({"cloud": {"minversion": "0.1", "model": "babbage", "dallcost": 5}})";
    const GameRun first = Play(dir, std::string(kFirstRun) + "quit\n", config);
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string log = testing_support::ReadFile(dir.Path() / "data" / "companion-house.log");
    // A member the game did not recognise would be reported in the log with these words, so their
    // absence shows that all three names in the config are accepted.
    EXPECT_EQ(log.find("does not know"), std::string::npos) << "the cloud section is read:\n" << log;
    // Beside the settings store, not in it: logging out keeps it.
    const auto records = dir.Path() / "data" / "cloud" / "documents" / "users";
    // An ASSERT, because the directory iterators below throw when the folder is missing.
    ASSERT_TRUE(std::filesystem::is_directory(records));
    // One guest account was made, so there must be exactly one entry: writing coin 7 has to
    // replace the first record and not add another beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(records), std::filesystem::directory_iterator()), 1);

    // The kept sign-in goes straight into the game, and the record is the one written.
    const GameRun second = Play(dir, "wait 0.2\nexpect-active **/gameMenu\ncall cloud-record\nwait 0.2\n"
                                     "expect-log ^cloud-record: coin 7, slot 3, uid \\S+$\nquit\n", config);
    // The second script has no sign-in taps. It passes only if both the sign-in and the record
    // survived the first process.
    EXPECT_EQ(second.status, 0) << second.output;
}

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
    // Quitting in the middle of a script counts as a failed script, hence status 1 and not 0. The
    // tap on btnOk is the twelfth line of the script, so adding or removing a line above it
    // changes the number expected here.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("failed at line 12: tap **/btnOk\n  found: the game quit while this line was running"), std::string::npos) << run.output;
}

TEST(ProgramCloudTest, DeletingTheAccountRestartsWipedAndLeavesTheRecord) {
    testing_support::TempDir dir;
    // The countdown starts at 180, so after 30 seconds it shows 150, or 149 if a frame more has
    // passed. Cancelling and reopening the panel leaves that text as it was; only btnStartDelete
    // sets it back to 180. After a further 179.6 seconds the text is 0 but the panel is still
    // open, and the next full second passes the 180 mark and wipes the game.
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
    // The waits in this script add up to about 214 seconds, so the default limit of 30 would be
    // far too short.
    const GameRun run = Play(dir, script, "{}", 600);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto data = dir.Path() / "data";
    {
        // A store that fails to open becomes null, and the ASSERT then ends the test before the
        // keys are looked up.
        auto store = engine::SettingsStore::Open(data).ValueOr(nullptr);
        ASSERT_TRUE(store);
        for (const char* key : {"UserData", "LOGGED_TYPE", "listchat", "Stamina"}) EXPECT_FALSE(store->HasKey(key)) << key;
    }
    // The account and its backup are gone; the record stays, as the cloud keeps it.
    const auto records = data / "cloud" / "documents" / "users";
    ASSERT_TRUE(std::filesystem::is_directory(records));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(records), std::filesystem::directory_iterator()), 1);
    // is_empty throws for a path that does not exist, so this also requires the accounts folder
    // itself to remain.
    EXPECT_TRUE(std::filesystem::is_empty(data / "cloud" / "auth" / "accounts"));
    EXPECT_FALSE(std::filesystem::exists(data / "cloud" / "auth" / "user.json"));
    const auto files = data / "cloud" / "files";
    // Empty folders may stay behind after the backup is deleted; only a regular file counts as
    // something left over.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(files))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << " is left";
}

TEST(ProgramCloudTest, AFirebaseProjectKeepsTheRecordInFirestore) {
    testing_support::TempDir dir;
    testing_support::FakeFirebase firebase;
    const nlohmann::json config = {{"firebase", firebase.Config()}};
    const GameRun run = Play(dir, std::string(kFirstRun) + "quit\n", config.dump());
    ASSERT_EQ(run.status, 0) << run.output;

    // Checked with ASSERT because front() on an empty list is undefined.
    ASSERT_EQ(firebase.Accounts().size(), 1u);
    const std::string uid = firebase.Accounts().front();
    const std::string documents = "/v1/projects/house-1/databases/(default)/documents/users/" + uid;
    bool read = false;
    std::vector<nlohmann::json> written;
    // Only requests for this account's own document count; sign-in and other traffic on the same
    // server is skipped. The writes are compared by position below, so they must stay in the order
    // the server lists them.
    for (const auto& seen : firebase.server().Requests()) {
        if (seen.path != documents) continue;
        if (seen.method == "GET") read = true;
        if (seen.method == "PATCH") written.push_back(nlohmann::json::parse(seen.body)["fields"]);
    }
    EXPECT_TRUE(read);
    // The new account's record, made as the game starts, then the one the script wrote.
    ASSERT_EQ(written.size(), 2u);
    // Firestore's REST format carries integers as strings, so the numbers are quoted here. The
    // slot is 3 in both writes because the script passes 3 again in "cloud-record 7 3", which
    // leaves the coin as the only difference.
    const auto record = [&](const char* coin) {
        return nlohmann::json{{"coin", {{"integerValue", coin}}}, {"slot", {{"integerValue", "3"}}}, {"uid", {{"stringValue", uid}}}};
    };
    EXPECT_EQ(written[0], record("0"));
    EXPECT_EQ(written[1], record("7"));
    // Compares what the server holds at the end, not just what was sent to it: the second write
    // must have replaced the first.
    EXPECT_EQ(firebase.Document("users/" + uid), record("7"));
    // Nothing of the record is kept on the device when the cloud holds it.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data" / "cloud" / "documents"));
}

}  // namespace
