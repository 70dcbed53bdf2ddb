// The coins component over the device's own cloud record and backup (and a record server that
// refuses), with the question panel's answers pressed as a player would.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "platform/cloud/FirestoreDocumentStore.h"
#include "src/cloud/FirestoreManager.h"
#include "src/cloud/StorageManager.h"
#include "src/data/UserDataJson.h"
#include "src/economy/GameNetwork.h"
#include "src/economy/LimitStamina.h"
#include "src/game/MenuGame.h"
#include "src/game/PlayerGame.h"
#include "src/ui/PanelScale.h"
#include "tests/src/economy/EconomyFixture.h"
#include "tests/support/LocalCloud.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StepUntil.h"

namespace {

using Scripts::Network::GameNetwork;
using varnel::Cloud::Data::UserData;

// Starts each test with the scene built, the cloud store connected and one video loaded. Cloud
// calls answer through callbacks on a later frame, so the helpers step the app until the answer is
// in and hand it back as a value. Tests that need failures point records->firestore at a store
// backed by a refusing server, which network then uses as well.
class GameNetworkTest : public testing_support::EconomyFixture {
protected:
    GameNetworkTest() : cloud(dataDir() / "cloud") {
        // Has to come first: the block below hands energy to the menu and gives network its coin
        // panel and slot label, and all of these pointers are null until the base scene exists.
        Build();
        {
            engine::BuildScope scope;
            records = engine::GameObject::Create("FirestoreManager")->AddComponent<varnel::Cloud::FirestoreManager>();
            backups = engine::GameObject::Create("StorageManager")->AddComponent<varnel::Cloud::StorageManager>();
            keeper = engine::GameObject::Create("Keeper")->AddComponent<Scripts::Player::PlayerGame>();
            auto* menu = engine::GameObject::Create("MenuGame")->AddComponent<Scripts::UI::MenuGame>();
            menu->limitStamina = energy;
            engine::GameObject* panel = engine::GameObject::Create("panelCoin");
            network->panelCoin = panel->AddComponent<Scripts::UI::PanelScale>();
            // Starts hidden, so that activeSelf() tells a test whether a refused purchase has
            // opened the panel.
            panel->SetActive(false);
            network->textSlot = engine::GameObject::Create("textSlot")->AddComponent<engine::Text>();
        }
        records->ConnectCloudStore();
        Step();
        // Keeps hold of the loaded ad, so a test can count its shows and decide when the reward is
        // earned.
        video = client.FinishLoad();
        Step();
    }

    // The record as the cloud holds it now (none when there is none).
    std::optional<UserData> CloudRecord() {
        // The outer optional says whether the answer has come, the inner one whether a record
        // exists, so "no record" is not mistaken for "still waiting". This asks records directly
        // and leaves network->userData and the labels alone. It steps frames itself, so a wait
        // that calls it in its condition moves the app on twice over.
        std::optional<std::optional<UserData>> got;
        records->GetUserData([&](std::optional<UserData> data) { got = std::move(data); });
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return got.has_value(); }));
        return got ? *got : std::nullopt;
    }
    void PutCloudRecord(const UserData& data) {
        std::optional<bool> done;
        records->SetUserData(data, [&](bool ok) { done = ok; });
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // and fails again at its own checks.
        ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return done.has_value(); }));
        ASSERT_TRUE(*done);
    }
    // The record as the game reads it at the start of a game.
    std::optional<UserData> Fetch() {
        // Unlike CloudRecord, this goes through network, which fills network->userData and the
        // labels. The callback is not called when the read fails, so use this only where the
        // record is expected to be readable.
        std::optional<UserData> got;
        network->GetUserData([&](const UserData& data) { got = data; });
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return got.has_value(); }));
        return got;
    }
    // A few frames: the local stores answer on the main thread in a later frame.
    void Frames(int n = 3) { Step(n); }

    // Tests that swapped the store go back to cloud.documents to see what was really kept.
    testing_support::LocalCloud cloud;
    varnel::Cloud::FirestoreManager* records = nullptr;
    varnel::Cloud::StorageManager* backups = nullptr;
    Scripts::Player::PlayerGame* keeper = nullptr;
    std::shared_ptr<testing_support::ScriptedAd> video;
};

// The fields are uid, coins and slots. With no record in the cloud, the read itself makes one of 0
// coins and 3 slots; the last check asks the cloud separately, to prove the new record was written
// and not just shown.
TEST_F(GameNetworkTest, ANewAccountShowsZeroAndTheCloudGetsUidZeroAndThreeSlots) {
    const std::optional<UserData> got = Fetch();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, (UserData{"player-1", 0, 3}));
    EXPECT_EQ(network->textCoin->text, "0");
    EXPECT_EQ(network->textSlot->text, "3");
    EXPECT_EQ(CloudRecord(), (UserData{"player-1", 0, 3}));
}

// The header lays itself out again around a new balance: its layout is off for the rest of the
// frame and back on at the end of it.
TEST_F(GameNetworkTest, ANewBalanceLaysTheHeaderOutAgainAtTheEndOfTheFrame) {
    auto* header = engine::GameObject::Create("header")->AddComponent<engine::HorizontalLayoutGroup>();
    network->headerLayout = header;
    Fetch();
    // Loading the balance may itself have switched the layout off, so a frame has to end before
    // the change under test. Without it the ASSERT below would not start from a settled header.
    Step();
    ASSERT_TRUE(header->enabled());
    network->CoinIncrease(1);
    EXPECT_EQ(network->textCoin->text, "1");
    EXPECT_FALSE(header->enabled());
    Step();
    EXPECT_TRUE(header->enabled());
}

TEST_F(GameNetworkTest, AnExistingRecordIsShownAsTheCloudHoldsIt) {
    // Written through records, behind the back of network, which learns of the 42 coins and 5
    // slots only by fetching them.
    PutCloudRecord({"player-1", 42, 5});
    EXPECT_EQ(Fetch(), (UserData{"player-1", 42, 5}));
    EXPECT_EQ(network->textCoin->text, "42");
    EXPECT_EQ(network->textSlot->text, "5");
}

// Before the record has arrived (or after its read failed) no coin operation acts on a guess:
// each says the account is not ready, and nothing changes here or in the cloud.
TEST_F(GameNetworkTest, CoinOperationsBeforeTheRecordIsKnownRefuseAndChangeNothing) {
    // Below full, so that BuyStamina has something to sell and is stopped by the unknown record,
    // not by a full bar.
    energy->ChangeStamina(2);
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, which is why the component
        // and the flag come in as parameters.
        void (*run)(GameNetwork&, bool& called);
    };
    const Case cases[] = {
        {"CoinDecrease", [](GameNetwork& n, bool& called) { n.CoinDecrease(1, [&called](bool) { called = true; }); }},
        {"CoinIncrease", [](GameNetwork& n, bool&) { n.CoinIncrease(1); }},
        {"BuyMoreSlot", [](GameNetwork& n, bool&) { n.BuyMoreSlot(); }},
        {"BuyStamina", [](GameNetwork& n, bool&) { n.BuyStamina(); }},
        {"WatchAdsRewardCoin", [](GameNetwork& n, bool&) { n.WatchAdsRewardCoin(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool called = false;
        c.run(*network, called);
        EXPECT_EQ(Question(), GameNetwork::kNotReady);
        // Answers the notice and lets some frames pass, so that a purchase or write wrongly
        // started by the operation has time to show up in the checks below.
        PressYes();
        Frames();
        EXPECT_FALSE(called);
        EXPECT_FALSE(network->userData.has_value());
        EXPECT_EQ(energy->currentStamina, 2);
        EXPECT_EQ(video->showCalls(), 0);
        EXPECT_FALSE(network->panelCoin->gameObject()->activeSelf());
    }
    EXPECT_FALSE(CloudRecord().has_value()) << "nothing was written";
}

TEST_F(GameNetworkTest, AFailedReadLeavesTheRecordUnknownAndCoinsRefused) {
    // Answers 500 to whatever is asked. The server and the store built on it are locals, so
    // records->firestore may be used only while this test body runs.
    testing_support::LoopbackHttpServer server([](const auto&, httplib::Response& res) { res.status = 500; });
    platform::cloud::FirestoreDocumentStore failing(cloud, "p", "", server.Url(""));
    records->firestore = &failing;
    bool called = false;
    network->GetUserData([&](const UserData&) { called = true; });
    // The log line is the sign to wait for, because a failed read does not call the callback.
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return log().Contains("Cloud record:"); }));
    Frames();
    EXPECT_FALSE(called);
    EXPECT_FALSE(network->userData.has_value());
    network->CoinIncrease(1);
    EXPECT_EQ(Question(), GameNetwork::kNotReady);
    EXPECT_FALSE(network->userData.has_value());
}

// The boundary of the balance check: 10 coins pay a price of 10, leaving 0. The label is read
// before any frame is stepped, so the lowering happens inside the call, while the callback reports
// the end of the write later.
TEST_F(GameNetworkTest, SpendingTheWholeBalanceIsEnoughAndTheCloudGetsZero) {
    PutCloudRecord({"player-1", 10, 3});
    Fetch();
    std::optional<bool> paid;
    network->CoinDecrease(10, [&](bool ok) { paid = ok; });
    EXPECT_EQ(network->textCoin->text, "0") << "lowered before the write ends";
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return paid.has_value(); }));
    EXPECT_TRUE(*paid);
    EXPECT_EQ(CloudRecord(), (UserData{"player-1", 0, 3}));
}

// The cloud keeps the old balance, and so does the game: the coins come back at once and the
// player is told in one line, so a later write cannot store the lowered balance.
TEST_F(GameNetworkTest, AFailedWritePutsTheBalanceBackAndSaysSo) {
    PutCloudRecord({"player-1", 30, 3});
    Fetch();
    // Swapped in after the fetch, so the 30 coins are known and only the write meets the 403. The
    // balance goes from 30 to 20 and back to 30 before the callback gets false.
    testing_support::LoopbackHttpServer server([](const auto&, httplib::Response& res) { res.status = 403; });
    platform::cloud::FirestoreDocumentStore refusing(cloud, "p", "", server.Url(""));
    records->firestore = &refusing;
    std::optional<bool> paid;
    network->CoinDecrease(10, [&](bool ok) { paid = ok; });
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return paid.has_value(); }));
    EXPECT_FALSE(*paid);
    EXPECT_EQ(network->userData->coin, 30);
    EXPECT_EQ(network->textCoin->text, "30");
    EXPECT_EQ(Question(), GameNetwork::kWriteFailed);
    // Back on the working store, the fetch shows what the cloud really holds: 30, so the 20 was
    // not stored.
    records->firestore = &cloud.documents;
    EXPECT_EQ(Fetch(), (UserData{"player-1", 30, 3}));
    EXPECT_EQ(network->textCoin->text, "30");
}

// With exactly the price in the account, 150 - 150 leaves 0 coins and 3 + 1 makes 4 slots. The
// wait compares the whole record, so it ends only when both numbers have reached the cloud.
TEST_F(GameNetworkTest, ASlotCosts150AndIsWrittenWithTheBalance) {
    PutCloudRecord({"player-1", 150, 3});
    Fetch();
    network->BuyMoreSlot();
    EXPECT_EQ(Question(), "Use 150 coins to add a location to create a room.");
    PressYes();
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return CloudRecord() == UserData{"player-1", 0, 4}; }));
    EXPECT_EQ(network->userData, (UserData{"player-1", 0, 4}));
    EXPECT_EQ(network->textCoin->text, "0");
    EXPECT_EQ(network->textSlot->text, "4");
}

// One coin short of the price. The first Yes accepts the price, and only then does the shortage
// raise the second question; the second Yes opens the panel. Neither answer changes the record.
TEST_F(GameNetworkTest, TooFewCoinsForASlotAskToAddCoinsAndYesOpensTheCoinPanel) {
    PutCloudRecord({"player-1", 149, 3});
    Fetch();
    network->BuyMoreSlot();
    PressYes();
    EXPECT_EQ(Question(), "The coin in the account is not enough to make the transaction, do you want to add more coins?");
    EXPECT_FALSE(network->panelCoin->gameObject()->activeSelf());
    PressYes();
    EXPECT_TRUE(network->panelCoin->gameObject()->activeSelf());
    Frames();
    EXPECT_EQ(network->userData, (UserData{"player-1", 149, 3}));
    EXPECT_EQ(CloudRecord(), (UserData{"player-1", 149, 3}));
}

// Energy starts at 5 of 5, so BuyStamina gives a notice instead of an offer, and pressing its
// button must not take one of the 5 coins.
TEST_F(GameNetworkTest, EnergyAtFullTakesNoCoin) {
    PutCloudRecord({"player-1", 5, 3});
    Fetch();
    network->BuyStamina();
    EXPECT_EQ(Question(), "Full of energy.");
    EXPECT_EQ(quest->okText->text, "OK");
    PressYes();
    Frames();
    EXPECT_EQ(network->userData->coin, 5);
    EXPECT_EQ(energy->currentStamina, 5);
}

// The price is one coin however much is missing: here it lifts energy from 2 to 5 and leaves 1 - 1
// = 0 coins.
TEST_F(GameNetworkTest, OneCoinFillsEnergyFromTwo) {
    PutCloudRecord({"player-1", 1, 3});
    Fetch();
    energy->ChangeStamina(2);
    network->BuyStamina();
    EXPECT_EQ(Question(), "Do you want to use 1 coin to full 5 energy.");
    PressYes();
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return energy->currentStamina == 5; }));
    EXPECT_EQ(network->userData->coin, 0);
    EXPECT_EQ(CloudRecord(), (UserData{"player-1", 0, 3}));
}

TEST_F(GameNetworkTest, AVideoRewardAddsExactlyOneCoinToTheCloud) {
    Fetch();
    network->WatchAdsRewardCoin();
    PressYes();
    // The ad network names an amount of 10, yet the balance goes from 0 to 1: the amount in the
    // reward is not used.
    video->EarnReward({"Reward", 10});
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return CloudRecord() == UserData{"player-1", 1, 3}; }));
    EXPECT_EQ(network->textCoin->text, "1");
}

// Counts from the cloud are range-checked: a negative one reads as 0, a reward at the top of the
// range saturates instead of wrapping round to a debt, and a slot that would not fit is not sold.
TEST_F(GameNetworkTest, CountsFromTheCloudAreRangeCheckedAndSumsNeverWrap) {
    constexpr int kMax = 2147483647;
    // A negative count makes the record unreadable: nothing is taken from it, and with the record
    // unknown nothing is written over it.
    PutCloudRecord({"player-1", -5, 3});
    // Called directly, since Fetch would wait for a callback that an unreadable record does not
    // bring.
    network->GetUserData(nullptr);
    Frames();
    EXPECT_FALSE(network->userData);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "the field coin is not a count"));

    // One coin more would pass the top of int and turn into a large negative balance, so the sum
    // has to stay at kMax. The frames give the write time to end before the cloud is compared.
    PutCloudRecord({"player-1", kMax, 3});
    Fetch();
    network->WatchAdsRewardCoin();
    PressYes();
    video->EarnReward({"Reward", 10});
    Frames();
    EXPECT_EQ(network->userData->coin, kMax);
    EXPECT_EQ(CloudRecord(), (UserData{"player-1", kMax, 3}));

    // The coins are ample here, so the slot count alone stops the sale: kMax + 1 does not fit. The
    // refusal comes without a Yes being pressed.
    PutCloudRecord({"player-1", kMax, kMax});
    Fetch();
    network->BuyMoreSlot();
    Frames();
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "no slot is sold"));
    EXPECT_EQ(CloudRecord(), (UserData{"player-1", kMax, kMax}));
}

TEST_F(GameNetworkTest, ABackupIsTheSavesOwnTextUnderGame) {
    network->UploadData();
    EXPECT_EQ(Question(), "Do you want to back up your character data?");
    PressYes();
    EXPECT_EQ(Question(), "No data has been changed.") << "a first start has no save yet";

    // From here there is a save to send. The name has a letter outside ASCII, so the comparison at
    // the end also proves that its bytes come back unchanged.
    keeper->UpdateData();
    keeper->userData->characters.emplace();
    auto nova = std::make_shared<Scripts::Data::CharacterData>();
    nova->name = "Nóva";
    keeper->userData->characters->push_back(nova);
    network->UploadData();
    PressYes();
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return Question() == "Data has been backed up."; }));
    std::optional<std::string> file;
    // Reads the file straight from the backup store, so that the text compared is what was stored
    // and not what network believes it sent.
    backups->DownloadUserDataStorage("game", [&](std::string text) { file = std::move(text); });
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return file.has_value(); }));
    EXPECT_EQ(*file, Scripts::Data::UserDataJson::Write(*keeper->userData));
}

TEST_F(GameNetworkTest, ABackupOfTenMebibytesIsNotSentAndSaysNothing) {
    keeper->UpdateData();
    auto big = std::make_shared<Scripts::Data::CharacterData>();
    // 10 << 20 is 10,485,760 characters in the description alone, so the written save is sure to
    // be longer than ten mebibytes.
    big->description = std::string(10u << 20, 'x');
    keeper->userData->characters.emplace();
    keeper->userData->characters->push_back(big);
    network->UploadData();
    PressYes();
    Frames();
    EXPECT_EQ(Question(), "");
    std::optional<std::string> file;
    backups->DownloadUserDataStorage("game", [&](std::string text) { file = std::move(text); });
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return file.has_value(); }));
    // A missing file arrives as empty text, so this shows that nothing was stored under the name.
    EXPECT_EQ(*file, "");
}

TEST_F(GameNetworkTest, ARestoreWithoutABackupOrWithAnUnreadableOneLeavesTheSave) {
    keeper->UpdateData();
    ASSERT_TRUE(keeper->SaveData());
    // The saved text before any restore; each case must leave exactly this under the key.
    const std::string saved = store->GetString(keeper->saveUserKey);
    struct Case {
        const char* name;
        std::optional<std::string> backup;
    };
    // More characters than any house holds: 333,333 empty records in one megabyte.
    std::string crowd = "{\"characters\":[{}";
    // Counts from 1 because the opening text already holds the first empty record.
    for (int i = 1; i < 333333; ++i) crowd += ",{}";
    crowd += "]}";
    // The brackets are balanced, 100,000 opened and as many closed, so the text is not cut short;
    // its depth is what the reader has to survive.
    const std::string nested = "{\"characters\":[{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}]}";
    // The order matters: "none" has to come first, because each later case leaves its file under
    // "game" for the cases after it.
    for (const Case& c : {Case{"none", std::nullopt}, Case{"not a save", std::string("{\"rooms\": [tru")},
                          Case{"not JSON", std::string("PK\x03\x04 zip bytes")},
                          Case{"JSON of another shape", std::string("[1, 2, 3]")}, Case{"333,333 characters", crowd},
                          Case{"nested 100,000 deep", nested}}) {
        SCOPED_TRACE(c.name);
        if (c.backup) {
            std::optional<bool> put;
            backups->UploadUserDataStorage("game", 10, *c.backup, [&](bool ok) { put = ok; });
            ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return put.has_value(); }));
        }
        network->DownloadData();
        EXPECT_EQ(Question(), "Do you want to recover character data?");
        PressYes();
        ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return Question() == "No data has been found."; })) << Question();
        EXPECT_EQ(store->GetString(keeper->saveUserKey), saved);
        // Closes the notice, so the next case starts with no question open.
        PressYes();
    }
}

}  // namespace
