// Nothing the player made is lost: each case plays the real program through its screens on one
// data folder, restarting between runs, against Firebase played by a loopback stand-in that fails
// the calls the case chooses (or the device's own cloud), and ends by reading what a player would
// find: the save and the chat histories in the settings store, the cloud record and the backup.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/SettingsStore.h"
#include "tests/app/GameProcess.h"
#include "tests/support/FakeFirebase.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::Capture;
using testing_support::FakeFirebase;
using testing_support::GameRun;
using testing_support::RunGame;
using Call = FakeFirebase::Call;

// The first character, the guest sign-in and a few lines with her, as a new player does.
constexpr const char* kNewPlayer = R"(tap **/btnCreate
wait 0.6
tap **/inputName
type Mira
tap **/btnCreateCharacter
wait 0.6
tap **/btnGuest
wait 1
expect-active **/gameMenu
call chat-open Mira
call chat-say Hello Mira
call chat-reply Hello!
wait 1.1
tap **/btnCloseChat
wait 1.1
)";

// The house as the game state keeper holds it and saves it, for expect-log.
const std::string kHouseState = "call house-state\n";

// Everything one case works on: the data folder, the Firebase stand-in and the game's folders.
struct World {
    // Both members live as long as the case, so accounts, records and the save carry over from one
    // start to the next.
    testing_support::TempDir dir;
    FakeFirebase firebase;
    // What a case wrote down between starts, to compare with later.
    std::map<std::string, std::string> notes;

    std::filesystem::path Data() const { return dir.Path() / "data"; }
    // A settings entry as the game left it; none when absent.
    std::optional<std::string> Setting(const std::string& key) const {
        // The store is opened anew for each question, so the answer is what the ended game left on
        // disk. A store that cannot be opened looks the same as a missing entry.
        auto store = engine::SettingsStore::Open(Data()).ValueOr(nullptr);
        if (!store || !store->HasKey(key)) return std::nullopt;
        return store->GetString(key);
    }
    // Gives -1 both for a missing entry and for a store that cannot be opened, so a check against
    // 0 or 1 fails in either case.
    int IntSetting(const std::string& key) const {
        auto store = engine::SettingsStore::Open(Data()).ValueOr(nullptr);
        return store ? store->GetInt(key, -1) : -1;
    }
    // Meant for the time between two starts, while no game has the folder open. The assertion
    // leaves this function alone; the caller goes on, with the failure recorded.
    void PutSetting(const std::string& key, const std::string& text) const {
        auto store = engine::SettingsStore::Open(Data()).ValueOr(nullptr);
        ASSERT_TRUE(store);
        store->SetString(key, text);
    }
    // The first account's record and backup in the stand-in.
    std::string FirstUser() const {
        // Without an account the uid is empty, so a case that depends on one account checks the
        // number of accounts as well.
        const auto accounts = firebase.Accounts();
        return accounts.empty() ? std::string() : accounts.front();
    }
    std::optional<nlohmann::json> Record(const std::string& uid) const { return firebase.Document("users/" + uid); }
    std::optional<std::string> Backup(const std::string& uid) const { return firebase.File("users/" + uid + "/data/game.data"); }
};

// Device means that Play leaves the firebase section out of the configuration, and the game then
// keeps the account on the device.
enum class Cloud { Firebase, Device };

// The constructor is not explicit and has defaults after the script, so a case can write a start
// as a short brace list and name just what differs from a plain Firebase run.
struct Start {
    Start(std::string script, Cloud cloud = Cloud::Firebase, std::function<void(World&)> before = {}, std::string environment = {},
        nlohmann::json config = nlohmann::json::object())
        : script(std::move(script)), cloud(cloud), before(std::move(before)), environment(std::move(environment)),
          config(std::move(config)) {}

    std::string script;  // played through the screens; quit is added
    Cloud cloud;
    std::function<void(World&)> before;  // what changes in the world before this start
    std::string environment;
    nlohmann::json config;  // more configuration sections
};

// The check runs once, after the last start has ended, and sees the world as read-only.
struct Case {
    const char* name;
    std::vector<Start> runs;  // one start each, on the same data folder
    std::function<void(const World&)> check;
};

// Firestore's JSON wraps a value in its type and writes integers as text: Int(150) is
// {"integerValue": "150"}. A plain number would not compare equal to what the game stores.
nlohmann::json Int(int value) { return {{"integerValue", std::to_string(value)}}; }
// The coin is taken as ready JSON so that a case can also store a double or a fraction. Records
// are compared whole, so an extra or missing field fails as well as a wrong value.
nlohmann::json Record(const nlohmann::json& coin, int slot, const std::string& uid) {
    return {{"coin", coin}, {"slot", Int(slot)}, {"uid", {{"stringValue", uid}}}};
}

// The configuration and the script are written over for each start, while the data folder stays;
// that is what makes the next start a restart of the same game.
GameRun Play(World& world, const Start& run) {
    nlohmann::json config = run.config;
    if (run.cloud == Cloud::Firebase) config["firebase"] = world.firebase.Config();
    // The packed voice: these runs are about what is kept, not how the characters sound.
    config["voice"] = {{"model", "voices/en-female-1"}};
    const auto configFile = world.dir.Path() / "config.json";
    std::ofstream(configFile) << config.dump();
    // The configuration holds a (made-up) key, so it is the owner's alone, as the game asks.
    std::filesystem::permissions(configFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto scriptFile = world.dir.Path() / "run.script";
    // The newline before quit keeps it a command of its own even when a script does not end with
    // one.
    std::ofstream(scriptFile) << run.script << "\nquit\n";
    return RunGame("--headless --fast --seconds 600 --data-dir " + world.Data().string() + " --config " + configFile.string() +
                       " --script " + scriptFile.string(),
                   Capture::OutputAndErrors, run.environment);
}

void PlayCase(const Case& c, World& world) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < c.runs.size(); ++i) {
        const Start& run = c.runs[i];
        // A start without a step holds an empty function, and calling that would throw. The step
        // runs before the game starts, so the game meets the changed world from its first call.
        if (run.before) run.before(world);
        const GameRun result = Play(world, run);
        // A failed start ends this case without its check, which would only report what follows
        // from the failure. Other cases still run, because the assertion leaves just this
        // function.
        ASSERT_EQ(result.status, 0) << "start " << i + 1 << ":\n" << result.output;
    }
    c.check(world);
}

// A fresh world for the case, so no account, failure or save leaks from the one before.
void PlayCase(const Case& c) {
    World world;
    PlayCase(c, world);
}

// False for a missing entry too. An EXPECT_FALSE on it therefore also passes when nothing was
// saved, which is why the cases pair it with a check for something that must be there.
bool Has(const std::optional<std::string>& text, const std::string& part) { return text && text->find(part) != std::string::npos; }

// After another start: straight into the game with the house of Mira.
const std::string kBackInTheHouse = std::string("wait 1\nexpect-active **/gameMenu\n") + kHouseState +
                                    "expect-log ^House: 1 room, characters Mira; saved 1 room, characters Mira$\n";

const std::string kOpenCoins = "tap **/btnCoin\nwait 0.8\n";
// The patterns are regular expressions: the anchors ask for the whole text, and the dot is escaped
// so that it matches a dot alone.
const std::string kNotSaved = "expect-text **/contentText ^The coins could not be saved to your account, nothing was changed\\.$\n";

// The house and the chat histories are separate settings entries, so one could survive without the
// other; both are looked at, and the whole entry is printed when one is lost.
void ExpectMiraKept(const World& world) {
    EXPECT_TRUE(Has(world.Setting("UserData"), R"("name":"Mira")")) << world.Setting("UserData").value_or("no save");
    EXPECT_TRUE(Has(world.Setting("listchat"), R"("text":"Hello Mira")")) << world.Setting("listchat").value_or("no histories");
}

TEST(NothingLostTest, SignInsThatCannotBeResumedKeepTheHouse) {
    const Case cases[] = {
        {"another cloud configuration finds no kept user: the sign-in panel over the kept house",
         {{kNewPlayer, Cloud::Device},
          {std::string("wait 1\nexpect-active **/startMenu\nexpect-active **/panelSignin\n") + kHouseState +
               "expect-log saved 1 room, characters Mira$\ntap **/btnGuest\nwait 1\nexpect-active **/gameMenu\n",
           Cloud::Firebase},
          {kBackInTheHouse, Cloud::Firebase}},
         [](const World& world) {
             ExpectMiraKept(world);
             EXPECT_EQ(world.IntSetting("LOGGED_TYPE"), 4);
             // The first start used the device's own cloud and left no account here, the second
             // made one, and the third must have resumed it: a second account would mean the
             // sign-in was not kept.
             ASSERT_EQ(world.firebase.Accounts().size(), 1u);
             // A new account begins with 0 coins and 3 slots.
             EXPECT_EQ(world.Record(world.FirstUser()), Record(Int(0), 3, world.FirstUser()));
         }},
        {"the service ends the kept sign-in: asked to sign in again mid-run, the house stays",
         {{kNewPlayer},
          {"wait 1\nexpect-active **/startMenu\nexpect-active **/panelSignin\ntap **/btnGuest\nwait 1\nexpect-active **/gameMenu\n",
           Cloud::Firebase, [](World& world) { world.firebase.EndAccount(world.FirstUser()); }},
          {kBackInTheHouse}},
         [](const World& world) {
             ExpectMiraKept(world);
             // The old account was ended by the step before the second start, so the one left in
             // the list is the account made by signing in again.
             const auto accounts = world.firebase.Accounts();
             ASSERT_EQ(accounts.size(), 1u) << "the new guest account";
             EXPECT_EQ(world.Record(accounts[0]), Record(Int(0), 3, accounts[0]));
         }},
    };
    for (const Case& c : cases) PlayCase(c);
}

TEST(NothingLostTest, CoinsAndSlotsSurviveFailedWritesAndOddRecords) {
    // Returns a step for Start::before. The values are captured by copy because the step runs long
    // after this call has returned; the uid is looked up only then, as the account does not exist
    // while the cases are being built.
    auto putRecord = [](nlohmann::json coin, int slot) {
        return [coin, slot](World& world) { world.firebase.PutDocument("users/" + world.FirstUser(), Record(coin, slot, world.FirstUser())); };
    };
    // One write fails, and the next goes through: the room slot case relies on this when it buys a
    // second time in the same run.
    auto failNextWrite = [](World& world) { world.firebase.Fail({Call::WriteDocument}); };
    // The prices can be read from the numbers: a room slot takes 150 coins, a refill takes 1 and a
    // watched video gives 1. The third case starts from the double 7.0 and must end as the integer
    // 6, while 7.5 in the last case is no count of coins and has to stop every purchase.
    const Case cases[] = {
        {"a room slot is one write: the failed one keeps coins and slots, the next buys both",
         {{kNewPlayer},
          {"wait 1\nexpect-text **/textCoin ^150$\n" + kOpenCoins +
               "tap **/btnBuyMoreSlot\nwait 0.6\ntap **/btnOk\nwait 1\n" + kNotSaved +
               "expect-text **/textCoin ^150$\nexpect-text **/textSlot ^3$\ntap **/btnOk\nwait 0.6\n"
               "tap **/btnBuyMoreSlot\nwait 0.6\ntap **/btnOk\nwait 1\nexpect-text **/textCoin ^0$\nexpect-text **/textSlot ^4$\n",
           Cloud::Firebase,
           [putRecord, failNextWrite](World& world) {
               // Exactly the price of one slot. If the failed write had still taken the coins, the
               // second try could not be paid; if it had still given the slot, the run would end
               // with 5 instead of 4.
               putRecord(Int(150), 3)(world);
               failNextWrite(world);
           }},
          {"wait 1\nexpect-text **/textCoin ^0$\nexpect-text **/textSlot ^4$\n"}},
         [](const World& world) {
             EXPECT_EQ(world.Record(world.FirstUser()), Record(Int(0), 4, world.FirstUser()));
             // The new account's record, the refused purchase and the kept one: one write each.
             EXPECT_EQ(world.firebase.Count(Call::WriteDocument), 3);
         }},
        {"a failed refill puts the coin back, so the video's coin is stored on the real balance",
         {{kNewPlayer},
          {"wait 1\ncall energy -2\n" + kOpenCoins + "tap **/btnBuyStamina\nwait 0.6\ntap **/btnOk\nwait 1\n" + kNotSaved +
               "expect-text **/textCoin ^5$\nexpect-text **/textStamina ^<b>[0-4]</b>\ntap **/btnOk\nwait 0.6\n"
               "tap **/btnWatchAds\nwait 0.6\ntap **/btnOk\nframes 2\nexpect-active **/panelPromo\nwait 5.2\n"
               "tap **/panelPromo/btnClose\nwait 1\nexpect-text **/textCoin ^6$\n",
           Cloud::Firebase,
           [putRecord, failNextWrite](World& world) {
               // With 5 coins the refused refill must leave 5, and the video then makes 6. Had the
               // lost coin stayed lost on the screen, the video would have stored 5.
               putRecord(Int(5), 3)(world);
               failNextWrite(world);
           }},
          {"wait 1\nexpect-text **/textCoin ^6$\n"}},
         [](const World& world) { EXPECT_EQ(world.Record(world.FirstUser()), Record(Int(6), 3, world.FirstUser())); }},
        {"a whole number stored as a double reads as its value and is written back as a count",
         {{kNewPlayer},
          {"wait 1\nexpect-text **/textCoin ^7$\ncall energy -2\n" + kOpenCoins +
               "tap **/btnBuyStamina\nwait 0.6\ntap **/btnOk\nwait 1\nexpect-text **/textCoin ^6$\n",
           Cloud::Firebase, putRecord({{"doubleValue", 7.0}}, 3)},
          {"wait 1\nexpect-text **/textCoin ^6$\n"}},
         [](const World& world) { EXPECT_EQ(world.Record(world.FirstUser()), Record(Int(6), 3, world.FirstUser())); }},
        {"a record that cannot be read: coins are refused and nothing is written over it",
         {{kNewPlayer},
          {"wait 1\n" + kOpenCoins +
               "tap **/btnWatchAds\nwait 0.6\nexpect-text **/contentText ^The account is not ready yet\ntap **/btnOk\nwait 0.6\n",
           Cloud::Firebase, putRecord({{"doubleValue", 7.5}}, 3)},
          {"wait 1\nexpect-active **/gameMenu\n"}},
         [](const World& world) {
             // The record must still hold the double 7.5. Treating the unreadable amount as 0 and
             // saving it would have erased the player's coins.
             EXPECT_EQ(world.Record(world.FirstUser()), Record({{"doubleValue", 7.5}}, 3, world.FirstUser()));
             EXPECT_EQ(world.firebase.Count(Call::WriteDocument), 1) << "only the new account's record";
         }},
    };
    for (const Case& c : cases) PlayCase(c);
}

TEST(NothingLostTest, TheVersionGateReadsThisBuildsVersionOnACommaDevice) {
    // The lowest version the service allows is a number in a public document, so a step can raise
    // it above this build, with 9.5, or drop it below, with 0.1.
    auto gate = [](double lowest) {
        return [lowest](World& world) {
            world.firebase.PutDocument("public/Game", {{"minversion", {{"doubleValue", lowest}}},
                                                       {"model", {{"stringValue", "babbage"}}},
                                                       {"dallcost", Int(5)}});
        };
    };
    // In this locale the decimal sign is a comma, so a number parser that follows the locale stops
    // at the dot and reads 0.5 as 0. The setting takes effect only where the locale is installed.
    const std::string comma = "LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8";
    // Both sides of the gate are tried: a version read wrongly could pass one of them by chance.
    // The house has to survive the start that was stopped as well.
    const Case c{"an out-of-date build is stopped on a comma device, an up-to-date one plays on",
                 {{kNewPlayer},
                  {"wait 1\nexpect-text **/panelQuest/Dialog/contentText ^Please update to a newer version to continue\\.$\n",
                   Cloud::Firebase, gate(9.5), comma},
                  {kBackInTheHouse + "expect-inactive **/panelQuest\n", Cloud::Firebase, gate(0.1), comma}},
                 [](const World& world) { ExpectMiraKept(world); }};
    PlayCase(c);
}

TEST(NothingLostTest, AFailedAccountDeletionKeepsTheAccountAndPutsTheBackupBack) {
    // Closes the coin panel at the end, so that whatever follows in the script starts from the
    // plain game screen.
    const std::string backUp = kOpenCoins +
                               "tap **/btnUpload\nwait 0.6\ntap **/btnOk\nwait 1\nexpect-text **/contentText ^Data has been backed up\\.$\n"
                               "tap **/btnOk\nwait 0.6\ntap **/btnCloseCoin\nwait 0.6\n";
    // The countdown starts at 180 seconds, so a wait of 181 outlasts it; with --fast this is
    // virtual time. After the failure the text must be back at 180, ready for another try.
    const std::string deleteAndFail =
        "wait 1\ntap **/btnMenu\nwait 0.7\ntap **/btnDeleteAccount\nwait 0.2\ntap **/btnStartDelete\nwait 181\n"
        "expect-text **/panelDeleteAccount/Dialog/titleText ^The account could not be deleted\\. Please try again later\\.$\n"
        "expect-text **/panelDeleteAccount/Dialog/countdownText ^180$\nwait 1\n";
    // The backup's bytes are noted before the game can touch them, as the check later compares
    // against this copy. Just the account call is refused, so the game has already removed the
    // backup when it learns that the account stays.
    auto refuseDeletion = [](World& world) {
        world.notes["backup"] = world.Backup(world.FirstUser()).value_or("");
        world.firebase.Fail({Call::DeleteAccount, 0, 1, 400, "CREDENTIAL_TOO_OLD_LOGIN_AGAIN"});
    };
    const Case cases[] = {
        {"with a backup: its bytes are put back",
         {{std::string(kNewPlayer) + backUp}, {deleteAndFail, Cloud::Firebase, refuseDeletion}, {kBackInTheHouse}},
         [](const World& world) {
             ExpectMiraKept(world);
             EXPECT_EQ(world.firebase.Accounts().size(), 1u);
             // Without this an empty note could match an empty backup and the comparison below
             // would prove nothing.
             ASSERT_FALSE(world.notes.at("backup").empty());
             EXPECT_TRUE(Has(world.notes.at("backup"), R"("name":"Mira")"));
             EXPECT_EQ(world.Backup(world.FirstUser()), world.notes.at("backup")) << "the backup as it was made";
             EXPECT_EQ(world.firebase.Count(Call::Upload), 2) << "the backup, then the same bytes put back";
         }},
        {"without a backup: nothing is made up",
         {{kNewPlayer}, {deleteAndFail, Cloud::Firebase, refuseDeletion}, {kBackInTheHouse}},
         [](const World& world) {
             ExpectMiraKept(world);
             EXPECT_FALSE(world.Backup(world.FirstUser()));
             // Putting back an empty file would leave the player with a backup that was never
             // made.
             EXPECT_EQ(world.firebase.Count(Call::Upload), 0);
         }},
        // A read that fails is not a missing backup: the deletion stops before anything goes.
        {"the backup cannot be read: neither it nor the account is deleted",
         {{std::string(kNewPlayer) + backUp},
          {deleteAndFail, Cloud::Firebase,
           [](World& world) {
               world.notes["backup"] = world.Backup(world.FirstUser()).value_or("");
               // The game has to read the backup before it deletes it, or it would have nothing to
               // put back. Failing that read shows that the deletion stops there.
               world.firebase.Fail({Call::Download, 0, 1, 503, "UNAVAILABLE"});
           }},
          {kBackInTheHouse}},
         [](const World& world) {
             ExpectMiraKept(world);
             EXPECT_EQ(world.firebase.Accounts().size(), 1u);
             ASSERT_FALSE(world.notes.at("backup").empty());
             EXPECT_EQ(world.Backup(world.FirstUser()), world.notes.at("backup"));
             // The counts show that neither deletion was even tried; the surviving backup alone
             // would not tell that from one deleted and put back.
             EXPECT_EQ(world.firebase.Count(Call::DeleteFile), 0);
             EXPECT_EQ(world.firebase.Count(Call::DeleteAccount), 0);
             EXPECT_EQ(world.firebase.Count(Call::Upload), 1) << "only the backup the player made";
         }},
    };
    for (const Case& c : cases) PlayCase(c);
}

// The room panel of Mira's room, opened from the building screen.
const std::string kMirasRoom = "tap **/btnBuild\nwait 0.6\ntap **/Buttons/btnEditRoom/Button\nwait 0.6\nexpect-active **/panelRoom\n";
// The room panel lies over the building screen, so it is closed first and the building screen
// after it.
const std::string kCloseBuilding = "tap **/btnClosePanelRoom\nwait 0.6\ntap **/btnBuildDone\nwait 0.6\n";

TEST(NothingLostTest, ChatHistoriesFollowTheirCharacterAndEachUnreadableOneIsKept) {
    // Captures the pointer and not the text, so it must be given string literals, which live as
    // long as the program.
    auto garbage = [](const char* text) { return [text](World& world) { world.PutSetting("listchat", text); }; };
    // Opening the chat makes the game read the histories, and the new line makes it save them
    // again; that save is the moment when an unreadable entry could be overwritten.
    const std::string sayHi = "wait 1\ncall chat-open Mira\ncall chat-say Hi\nwait 1.1\n";
    const Case cases[] = {
        {"renamed before the chat was opened in that run",
         {{kNewPlayer},
          {"wait 1\n" + kMirasRoom + "tap **/CharacterSwitch/btnEdit\nwait 0.6\ntap **/inputName\ntype na\ntap **/btnCreateCharacter\nframes 2\n" +
           kCloseBuilding},
          {"wait 1\ntap **/toggleChat\nwait 1.1\nexpect-text **/nameChat ^Mirana$\n"}},
         [](const World& world) {
             // Typing na after the name already in the field turns Mira into Mirana. The old line
             // must be the first one under the new name, though the chat was not opened in the run
             // that renamed her.
             const auto chats = world.Setting("listchat");
             EXPECT_TRUE(Has(chats, R"("Mirana":[{"senderuid":"Player","sendername":"m","text":"Hello Mira")")) << chats.value_or("");
             // The closing quote and the colon are part of the search, so Mirana's key does not
             // match.
             EXPECT_FALSE(Has(chats, R"("Mira":)"));
             EXPECT_TRUE(Has(world.Setting("UserData"), R"("name":"Mirana")"));
         }},
        {"asked to leave before the chat was opened: a later Mira starts a new conversation",
         {{kNewPlayer},
          {"wait 1\n" + kMirasRoom +
           "tap **/CharacterSwitch/btnDelete\nwait 0.6\nexpect-text **/contentText ^Do you want to leave <b>Mira</b>\\.\n"
           "tap **/btnOk\nwait 0.8\n"
           // The building screen's buttons are back after the deletion.
           "expect-active **/Buttons/btnEditRoom\ntap **/Buttons/btnEditRoom/Button\nwait 0.6\ntap **/btnNewCharacter\nwait 0.6\n"
           "tap **/inputName\ntype Mira\ntap **/btnCreateCharacter\nframes 2\n" +
           kCloseBuilding},
          {"wait 1\nexpect-active **/gameMenu\n"}},
         [](const World& world) {
             // The new Mira has the same name as the one who left, so a history that was not
             // removed with her would come back here.
             EXPECT_FALSE(Has(world.Setting("listchat"), "Hello Mira")) << world.Setting("listchat").value_or("");
             EXPECT_TRUE(Has(world.Setting("UserData"), R"("name":"Mira")"));
         }},
        {"two unreadable histories, one after the other: each is kept aside",
         {{kNewPlayer},
          {sayHi, Cloud::Firebase, garbage("not a history")},
          {sayHi, Cloud::Firebase, garbage("[still not one")}},
         [](const World& world) {
             // The first text takes the plain name and the second finds that taken and gets a
             // number. One fixed name would have let the second replace the first.
             EXPECT_EQ(world.Setting("listchat.unreadable"), "not a history");
             EXPECT_EQ(world.Setting("listchat.unreadable.2"), "[still not one");
             // The conversation also has to go on: the line said after the bad entry was set aside
             // is saved as usual.
             EXPECT_TRUE(Has(world.Setting("listchat"), R"("text":"Hi")"));
         }},
    };
    for (const Case& c : cases) PlayCase(c);
}

TEST(NothingLostTest, TheBuildingScreenKeepsTheHouseWhateverIsTapped) {
    // Mira must be the first entry of the character list, and no entry may have an empty name, as
    // one left by a creator that was closed without a choice would.
    auto onlyMira = [](const World& world) {
        EXPECT_TRUE(Has(world.Setting("UserData"), R"("characters":[{"name":"Mira")"));
        EXPECT_FALSE(Has(world.Setting("UserData"), R"({"name":"",)")) << "no nameless character";
    };
    const Case cases[] = {
        {"the creator opened from the room panel hides everything under it until it closes",
         {{kNewPlayer},
          {"wait 1\n" + kMirasRoom +
           "tap **/btnNewCharacter\nwait 0.6\nexpect-active **/characterCreator\nexpect-inactive **/customizeRoom\n"
           "expect-inactive **/textRoomSlot\nexpect-inactive **/panelRoom/Sheet\ntap **/characterCreator/Content/btnClose\nwait 0.8\n"
           "expect-active **/btnBuildDone\nexpect-active **/btnClosePanelRoom\n" +
           kCloseBuilding + kHouseState + "expect-log ^House: 1 room, characters Mira; saved 1 room, characters Mira$\n"},
          {kBackInTheHouse}},
         onlyMira},
        {"the kept + opens no second panel: another choice replaces the room instead of stacking one",
         {{kNewPlayer},
          {"wait 1\ntap **/btnBuild\nwait 0.6\ntap **/Buttons/btnAddRoom\nwait 0.6\ntap **/RoomToggles/kitchen\nframes 1\n"
           // A room chosen on a free spot: Mira lives elsewhere, so her entry offers no Edit here.
           "expect-inactive **/CharacterSelect/CharacterSwitch/btnEdit\n"
           "tap **/Buttons/btnAddRoom\nwait 0.6\ntap **/RoomToggles/bedroom\nframes 1\n" +
           kCloseBuilding + kHouseState + "expect-log ^House: 2 rooms, characters Mira; saved 2 rooms, characters Mira$\n"},
          {"wait 1\n" + kHouseState + "expect-log ^House: 2 rooms, characters Mira; saved 2 rooms\n"}},
         [](const World& world) {
             // The kitchen was chosen first and the bedroom after it on the same spot. With the
             // first room that makes 2; a stacked kitchen would have made 3.
             EXPECT_TRUE(Has(world.Setting("UserData"), R"("itemIndex":"bedroom")"));
             EXPECT_FALSE(Has(world.Setting("UserData"), R"("itemIndex":"kitchen")"));
         }},
        {"Build opens neither over the menu dialog nor over the chat",
         {{kNewPlayer},
          {"wait 1\ntap **/btnMenu\nwait 0.7\ntap **/btnBuild\nwait 0.6\nexpect-inactive **/customizeRoom\nexpect-active **/panelMenu\n"
           "tap **/panelMenu/Dialog/btnClose\nwait 0.7\ncall chat-open Mira\nwait 1.1\nexpect-inactive **/btnBuild\nwait 0.6\n"
           "expect-inactive **/customizeRoom\n"},
          {kBackInTheHouse}},
         onlyMira},
    };
    for (const Case& c : cases) PlayCase(c);
}

TEST(NothingLostTest, SmallChoicesAreKeptAndBlankNamesRefused) {
    // The same script runs in two starts, so the second shows what the first one kept: 0 after the
    // first, then 1. If the choice were lost at the restart, the second flip would give 0 again.
    const std::string flip = "wait 1\ntap **/btnMenu\nwait 0.7\ntap **/switchVibration\nwait 0.4\n";
    // In the second case the x is typed ahead of three blanks and then deleted, which leaves the
    // blanks alone in the field. The creator has to stay open, and the next start finds no save
    // and shows the start menu.
    const Case cases[] = {
        {"the vibration switch holds after a restart",
         {{kNewPlayer}, {flip + "expect-setting Vibration ^0$\n"}, {flip + "expect-setting Vibration ^1$\n"}},
         [](const World& world) { EXPECT_EQ(world.IntSetting("Vibration"), 1); }},
        {"a name of blanks is no name",
         {{"tap **/btnCreate\nwait 0.6\ntap **/inputName\ntype x   \nkey Home\nkey Delete\nexpect-text **/inputName ^   $\ntap **/btnCreateCharacter\nwait 0.6\n"
           "expect-active **/characterCreator\nexpect-inactive **/panelSignin\n"},
          {"wait 1\nexpect-active **/startMenu\n"}},
         [](const World& world) { EXPECT_FALSE(world.Setting("UserData")); }},
    };
    for (const Case& c : cases) PlayCase(c);
}

// A browser that never comes back: the desktop's opener runs it and waits, as xdg-open does with
// a browser in the foreground. It holds until the test lets it go through its pipe.
class StuckBrowser {
public:
    // Writes a small shell script named xdg-open that reads from a named pipe. Opening a pipe for
    // reading blocks until someone opens it for writing, so the script hangs from its first read
    // until the destructor lets it go.
    explicit StuckBrowser(const std::filesystem::path& folder) : bin_(folder / "bin"), pipe_(folder / "browser.pipe") {
        std::filesystem::create_directories(bin_);
        ::mkfifo(pipe_.c_str(), 0600);
        const auto opener = bin_ / "xdg-open";
        // Its output goes nowhere, so the game's output ends when the game does.
        std::ofstream(opener) << "#!/bin/sh\nexec >/dev/null 2>&1 </dev/null\nread line < '" << pipe_.string() << "'\n";
        // The script must be executable, or the search through PATH would pass over it and could
        // start a real browser.
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }
    ~StuckBrowser() {
        // Without O_NONBLOCK this open would wait for a reader and hang the test if the opener had
        // never run or was already gone; with it the open fails at once and there is nothing to
        // release. Otherwise the newline ends the script's read, and the script with it.
        const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            (void)::write(fd, "\n", 1);
            ::close(fd);
        }
    }
    // The folder goes in front, so its xdg-open is found before the system's own. The $PATH is
    // left as text for the shell that starts the game, which keeps the other programs within
    // reach.
    std::string Environment() const { return "PATH=" + bin_.string() + ":$PATH"; }

private:
    std::filesystem::path bin_;
    std::filesystem::path pipe_;
};

TEST(NothingLostTest, AGoogleSignInWaitingForTheBrowserCanBeCancelled) {
    // Declared before the browser, so it is destroyed after it: the pipe lies in the world's
    // folder and must still be there when the browser's destructor opens it.
    World world;
    StuckBrowser browser(world.dir.Path());
    const nlohmann::json google = {{"google", {{"clientId", "client-1.apps.example"}}}};
    const Case c{"Cancel on Please wait..., then a guest sign-in",
                 {{"tap **/btnCreate\nwait 0.6\ntap **/inputName\ntype Mira\ntap **/btnCreateCharacter\nwait 0.6\n"
                   "tap **/btnGG\nframes 30\nexpect-active **/panelBlock\ntap **/btnCancelWait\nframes 2\n"
                   "expect-inactive **/panelBlock\nexpect-active **/panelSignin\ntap **/btnGuest\nwait 1\nexpect-active **/gameMenu\n",
                   Cloud::Firebase, nullptr, browser.Environment(), google},
                  {kBackInTheHouse, Cloud::Firebase, nullptr, browser.Environment(), google}},
                 [](const World& w) {
                     // The guest sign-in made after the cancelled one is what has to be kept; the
                     // same value is expected after the guest sign-in of the first test.
                     EXPECT_EQ(w.IntSetting("LOGGED_TYPE"), 4);
                     EXPECT_TRUE(Has(w.Setting("UserData"), R"("name":"Mira")"));
                 }};
    // Uses the form that takes a world, because the stuck browser was set up inside this one's
    // folder.
    PlayCase(c, world);
}

}  // namespace
