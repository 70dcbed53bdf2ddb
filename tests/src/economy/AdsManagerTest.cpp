/*
 * Drives AdsManager through a scripted ad client and checks what it loads, shows, logs and pays
 * out. The tests play the network's part by finishing loads and reporting rewards or closings,
 * then call Step to let the main thread handle them. Between a report and the next Step the
 * manager must look unchanged, and many checks rest on that gap. The number of loads the client
 * has seen shows whether a new video was requested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/MainThread.h"
#include "src/economy/AdsManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptedAdClient.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using platform::ads::AdReward;
using platform::ads::RewardedAdClient;
using testing_support::ScriptedAd;
using testing_support::ScriptedAdClient;

// The manager on its own object with a scripted network, and a listener that records every
// reward and whether it ran on the main thread.
class AdsManagerTest : public testing_support::EngineTest {
protected:
    // The client and the manager's fields are set before the first Step, because that is when the
    // manager starts and asks for a video with these values.
    AdsManagerTest() {
        RewardedAdClient::SetCurrent(&client);
        engine::BuildScope scope;
        ads = GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        ads->AndroidVideoAdUnitId = "unit-1";
        ads->requestKeyword = "cosy";
    }
    // The base fixture is torn down while the client is still current. The pointer is cleared
    // afterwards because the client is a member of this fixture and would otherwise be pointed to
    // after its end.
    void TearDown() override {
        EngineTest::TearDown();
        RewardedAdClient::SetCurrent(nullptr);
    }

    // Listeners already present are removed first, so a second call would not record each reward
    // twice.
    void Listen() {
        ads->onRewardChange.RemoveAllListeners();
        ads->onRewardChange.AddListener([this](const AdReward& reward) {
            rewards.push_back(reward);
            onMainThread.push_back(engine::MainThread::IsMainThread());
        });
    }

    // Starts the manager and hands it a loaded video.
    std::shared_ptr<ScriptedAd> StartReady() {
        // The first step starts the manager and sends its request; the second delivers the answer.
        // Without the second, rewardedAd would still be null.
        Step();
        std::shared_ptr<ScriptedAd> ad = client.FinishLoad();
        Step();
        EXPECT_NE(ads->rewardedAd, nullptr);
        return ad;
    }

    ScriptedAdClient client;
    // Not owned by the fixture. Once a test destroys the game object this pointer must not be
    // used, which is why that test asks AdsManager::instance afterwards.
    AdsManager* ads = nullptr;
    std::vector<AdReward> rewards;
    std::vector<bool> onMainThread;
};

TEST_F(AdsManagerTest, StartLoadsOneVideoForTheUnitWithTheKeywordAndKeepsItOnceTheMainThreadHasIt) {
    EXPECT_EQ(AdsManager::instance.get(), ads);
    EXPECT_EQ(client.loads().size(), 0u) << "nothing loads before the manager starts";
    Step();
    EXPECT_EQ(client.initializeCalls(), 1);
    ASSERT_EQ(client.loads().size(), 1u);
    EXPECT_EQ(client.loads()[0].adUnitId, "unit-1");
    EXPECT_EQ(client.loads()[0].request.keywords, std::vector<std::string>{"cosy"});
    EXPECT_TRUE(log().Contains(LogLevel::Info, "^Loading the rewarded ad\\.$"));

    client.FinishLoad("test response");
    EXPECT_EQ(ads->rewardedAd, nullptr) << "the result waits for the main thread";
    Step();
    ASSERT_NE(ads->rewardedAd, nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Info, "^Rewarded ad loaded with response : test response$"));
}

TEST_F(AdsManagerTest, ALoadFailureIsLoggedAndLaterShowsDoNothingUntilTheNextSetup) {
    struct Case {
        const char* name;
        bool withError;
        const char* line;
    };
    Step();  // Start asks for the first video
    for (const Case& c : {Case{"error", true, "^Rewarded ad failed to load an ad with error : no fill$"},
                          Case{"no video", false, "^Rewarded ad failed to load an ad with error : .+"}}) {
        SCOPED_TRACE(c.name);
        // The second case's pattern accepts any error text, so the line left by the first case
        // would satisfy it if the log were not cleared.
        log().Clear();
        // In the first round the request made at the start is still open and is the one to fail;
        // in the second nothing is pending, so a new one has to be made.
        if (client.pendingLoads() == 0) ads->SetupRewardedAd();
        // Counted after the setup, so a later rise can only come from a retry.
        const size_t asked = client.loads().size();
        if (c.withError) client.FailLoad({engine::ErrorKind::Unavailable, "no fill"});
        else client.FinishLoadEmpty();
        Step();
        EXPECT_TRUE(log().Contains(LogLevel::Error, c.line));
        EXPECT_EQ(ads->rewardedAd, nullptr);

        ads->ShowRewarded();
        StepSeconds(1);
        EXPECT_EQ(client.loads().size(), asked) << "no retry of its own";
        EXPECT_EQ(client.pendingLoads(), 0u);
    }
}

TEST_F(AdsManagerTest, AfterAVideoClosesTheNextIsRequestedAtOnceSoASecondOfferWorks) {
    std::shared_ptr<ScriptedAd> first = StartReady();
    Listen();
    ads->ShowRewarded();
    EXPECT_EQ(first->showCalls(), 1);
    first->EarnReward({"coins", 1});
    first->Close();
    // The reward and the closing were both reported before this step, and one step handles both.
    Step();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_TRUE(log().Contains("^Rewarded ad rewarded the user\\. Type: coins, amount: 1\\.$"));
    EXPECT_TRUE(log().Contains("^Rewarded Ad full screen content closed\\.$"));
    EXPECT_TRUE(first->destroyed());
    EXPECT_EQ(ads->rewardedAd, nullptr);
    EXPECT_EQ(client.loads().size(), 2u) << "closing asks for the next video in the same step";

    std::shared_ptr<ScriptedAd> second = client.FinishLoad();
    Step();
    ads->ShowRewarded();
    EXPECT_EQ(second->showCalls(), 1);
    second->EarnReward({"coins", 10});
    Step();
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[1].amount, 10);
    EXPECT_TRUE(log().Contains("^Rewarded ad rewarded the user\\. Type: coins, amount: 10\\.$"));
}

TEST_F(AdsManagerTest, AVideoThatFailsToOpenIsLoggedAndReplaced) {
    std::shared_ptr<ScriptedAd> first = StartReady();
    ads->ShowRewarded();
    first->FailToOpen({engine::ErrorKind::Unavailable, "the screen is busy"});
    // A network may report the end of the video as well; the video is replaced only once.
    first->Close();
    Step();
    EXPECT_TRUE(log().Contains(LogLevel::Error,
                               "^Rewarded ad failed to open full screen content with error : the screen is busy$"));
    EXPECT_TRUE(first->destroyed());
    // One load from the start and one replacement; handling the failure and the closing separately
    // would make it three.
    EXPECT_EQ(client.loads().size(), 2u);
}

TEST_F(AdsManagerTest, NothingIsShownWithoutAVideoOrWhenTheNetworkSaysItCannotBe) {
    ads->ShowRewarded();  // not started, nothing loaded
    std::shared_ptr<ScriptedAd> ad = StartReady();
    ad->SetShowable(false);
    ads->ShowRewarded();
    EXPECT_EQ(ad->showCalls(), 0);
    // The refused show must not have used up the video, so it can still be shown once the network
    // allows it.
    ad->SetShowable(true);
    ads->ShowRewarded();
    ads->ShowRewarded();
    EXPECT_EQ(ad->showCalls(), 1) << "a video is shown once";
}

TEST_F(AdsManagerTest, ReportsFromTheNetworksThreadRunOnTheMainThreadInTheNextFrame) {
    std::shared_ptr<ScriptedAd> ad = StartReady();
    Listen();
    ads->ShowRewarded();
    std::thread network([ad] {
        ad->EarnReward({"coins", 1});
        ad->Close();
    });
    // Joining before the checks means both reports have been made by then, so an empty list shows
    // that they are waiting and not merely late. It also keeps the two threads from touching the
    // fixture at once.
    network.join();
    EXPECT_TRUE(rewards.empty()) << "no listener runs on the network's thread";
    EXPECT_NE(ads->rewardedAd, nullptr);
    Step();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_TRUE(onMainThread[0]);
    EXPECT_EQ(client.loads().size(), 2u);

    // A load ended on another thread arrives the same way.
    std::thread loader([this] { client.FinishLoad("from the network thread"); });
    loader.join();
    EXPECT_EQ(ads->rewardedAd, nullptr);
    Step();
    EXPECT_NE(ads->rewardedAd, nullptr);
}

TEST_F(AdsManagerTest, ReportsThatArriveAfterTheManagerIsGoneAreDropped) {
    std::shared_ptr<ScriptedAd> ad = StartReady();
    Listen();
    ads->ShowRewarded();
    ad->EarnReward({"coins", 1});  // on its way to the main thread
    engine::Destroy(ads->gameObject());
    EXPECT_EQ(AdsManager::instance.get(), nullptr);
    EXPECT_TRUE(ad->destroyed()) << "the manager releases its video";
    // One report was queued before the manager went and this one comes after. Neither may reach
    // the listener, and the closing must not request another video.
    ad->Close();
    Step();
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(client.loads().size(), 1u);
}

TEST_F(AdsManagerTest, AVideoLoadedForAnEarlierRequestIsReleasedUnused) {
    Step();
    ads->SetupRewardedAd();
    ASSERT_EQ(client.pendingLoads(), 2u);
    // The test relies on FinishLoad answering the oldest open request first, which makes this the
    // video of the request that the second setup replaced.
    std::shared_ptr<ScriptedAd> stale = client.FinishLoad("first");
    std::shared_ptr<ScriptedAd> fresh = client.FinishLoad("second");
    Step();
    EXPECT_TRUE(stale->destroyed());
    EXPECT_FALSE(fresh->destroyed());
    ads->ShowRewarded();
    EXPECT_EQ(fresh->showCalls(), 1);
    EXPECT_EQ(stale->showCalls(), 0);
}

TEST_F(AdsManagerTest, WithoutAClientOrAnAdUnitNothingLoadsAndTheLogSaysWhy) {
    // Takes back the client set by the constructor before the first step, so the manager starts
    // without one.
    RewardedAdClient::SetCurrent(nullptr);
    Step();
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "no advertising client"));
    // With the client back, the empty unit id is the one thing missing. Setup is called directly
    // because the manager has already started, and the error names the setting, not the field.
    RewardedAdClient::SetCurrent(&client);
    ads->AndroidVideoAdUnitId.clear();
    ads->SetupRewardedAd();
    EXPECT_TRUE(log().Contains(LogLevel::Error, "ads\\.rewardedUnitId"));
    EXPECT_EQ(client.loads().size(), 0u);
}

}  // namespace
