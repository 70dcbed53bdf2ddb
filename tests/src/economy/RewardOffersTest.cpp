/*
 * Plays the energy offer and the coin offer against one scripted rewarded video and checks the
 * player's balances afterwards. A test opens an offer, answers it with PressYes, then acts as the
 * ad network by calling EarnReward or Close on the video. A Step runs before the balances are
 * read. The fixture finishes loading a video first, since an offer accepted without a ready one
 * pays nothing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "src/cloud/FirestoreManager.h"
#include "tests/src/economy/EconomyFixture.h"
#include "tests/support/LocalCloud.h"

namespace {

using testing_support::ScriptedAd;

// The two offers that share the rewarded-video manager: a full bar of energy and one coin, kept
// in the device's own cloud record.
class RewardOffersTest : public testing_support::EconomyFixture {
protected:
    RewardOffersTest() : cloud(dataDir() / "cloud") {
        Build();
        {
            engine::BuildScope scope;
            records = engine::GameObject::Create("FirestoreManager")->AddComponent<varnel::Cloud::FirestoreManager>();
        }
        records->ConnectCloudStore();
        Step();
        video = client.FinishLoad();
        Step();
        // Both balances start low enough for a payout to show: a refill takes the energy from 2 to
        // 5, and the coin count goes from 0 to 1.
        energy->ChangeStamina(2);
        network->userData = varnel::Cloud::Data::UserData{"player-1", 0, 3};
    }

    testing_support::LocalCloud cloud;
    varnel::Cloud::FirestoreManager* records = nullptr;
    std::shared_ptr<ScriptedAd> video;
};

TEST_F(RewardOffersTest, AnEnergyOfferThenACoinOfferBeforeWatchingPaysOnlyTheCoin) {
    energy->ShowQuestReward();
    PressYes();
    network->WatchAdsRewardCoin();
    EXPECT_EQ(Question(), "Do you want to watch promotional video to earn 1 coin.");
    PressYes();
    EXPECT_EQ(video->showCalls(), 1) << "the video already on screen is not shown again";
    video->EarnReward({"Reward", 1});
    Step();
    // The later offer took over the video on screen, so its one reward pays the coin and leaves
    // the energy at 2.
    EXPECT_EQ(network->userData->coin, 1);
    EXPECT_EQ(network->textCoin->text, "1");
    EXPECT_EQ(energy->currentStamina, 2);
}

TEST_F(RewardOffersTest, AReportedAmountOfTenStillGrantsOneBarOrOneCoin) {
    struct Case {
        const char* label;
        bool coinOffer;
        int coins;
        int energyAfter;
    };
    for (const Case& c : {Case{"energy", false, 0, 5}, Case{"coin", true, 1, 2}}) {
        SCOPED_TRACE(c.label);
        // The energy case ends at 5, so without this reset the coin case could not expect 2.
        energy->ChangeStamina(2);
        network->userData->coin = 0;
        if (c.coinOffer) network->WatchAdsRewardCoin();
        else energy->ShowQuestReward();
        PressYes();
        ASSERT_EQ(video->showCalls(), 1);
        // Paying by the reported amount would give 10 coins here instead of 1.
        video->EarnReward({"Reward", 10});
        video->Close();
        Step();
        EXPECT_EQ(network->userData->coin, c.coins);
        EXPECT_EQ(energy->currentStamina, c.energyAfter);
        // The next video for the next case.
        video = client.FinishLoad();
        Step();
    }
}

TEST_F(RewardOffersTest, WithoutAReadyVideoAcceptingAnOfferChangesNothing) {
    // Closing uses up the loaded video, and with no FinishLoad call the manager holds none while
    // the offers are accepted.
    video->Close();
    Step();
    ASSERT_EQ(ads->rewardedAd, nullptr) << "the next video is still loading";
    energy->ShowQuestReward();
    PressYes();
    network->WatchAdsRewardCoin();
    PressYes();
    Step();
    EXPECT_EQ(energy->currentStamina, 2);
    EXPECT_EQ(network->userData->coin, 0);
    EXPECT_FALSE(quest->IsAsking()) << "no message follows";
}

TEST_F(RewardOffersTest, ACoinIsNotAddedToARecordThatIsNotKnown) {
    // The reward then has no record to go to. It must not create one, and a warning is logged
    // instead.
    network->userData.reset();
    network->WatchAdsRewardCoin();
    PressYes();
    video->EarnReward({"Reward", 1});
    Step();
    EXPECT_FALSE(network->userData);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "account record is not known"));
}

TEST_F(RewardOffersTest, WithoutTheManagerTheOffersLeadToNothing) {
    engine::Destroy(ads->gameObject());
    Step();
    energy->ShowQuestReward();
    PressYes();
    network->WatchAdsRewardCoin();
    PressYes();
    Step();
    EXPECT_EQ(energy->currentStamina, 2);
    EXPECT_EQ(network->userData->coin, 0);
}

}  // namespace
