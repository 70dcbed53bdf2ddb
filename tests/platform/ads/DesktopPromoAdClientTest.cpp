/*
 * Drives the desktop rewarded-video client against a small scene built in the fixture. A test
 * loads a video from the client, shows it through Watch, then moves time on with StepSeconds and
 * reads the label, the close button and what the handlers recorded. Rewards, failures and closings
 * gather in fixture fields, so a test that wants to count one kind afresh clears it first. The
 * handlers capture the fixture, and the videos are locals of the test body, so they go before the
 * fields they write to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/ads/DesktopPromoAdClient.h"
#include "platform/ads/PromoPanel.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using platform::ads::AdRequest;
using platform::ads::AdReward;
using platform::ads::DesktopPromoAdClient;
using platform::ads::PromoPanel;
using platform::ads::RewardedAd;

// A promotional panel as a scene authors it (the panel hidden, a countdown label and a close
// button inside it), and what a video loaded from the desktop client reported.
class DesktopPromoTest : public testing_support::EngineTest {
protected:
    // The label and the button are children of the panel, while the PromoPanel component sits on
    // the holder above it. Hiding the panel therefore leaves the component's own object active.
    DesktopPromoTest() {
        engine::BuildScope scope;
        GameObject* holder = GameObject::Create("PromoPanel");
        GameObject* panel = GameObject::Create("panelPromo", holder->transform());
        countdown = GameObject::Create("countdownText", panel->transform())->AddComponent<engine::Text>();
        close = GameObject::Create("btnClose", panel->transform())->AddComponent<engine::Button>();
        promo = holder->AddComponent<PromoPanel>();
        promo->panel = panel;
        promo->countdownText = countdown;
        promo->btnClose = close;
    }

    // Returns the loaded video, or null on failure, with the reason in errorOut when one is given.
    // The callback captures locals by reference, which holds only because the client answers
    // inside Load; the expectation on ended checks that.
    std::unique_ptr<RewardedAd> Load(DesktopPromoAdClient& client, std::optional<engine::Error>* errorOut = nullptr) {
        std::unique_ptr<RewardedAd> loaded;
        bool ended = false;
        client.Load("unit-7", AdRequest{{"cosy"}}, [&](platform::ads::RewardedAdClient::LoadResult result) {
            ended = true;
            if (result.ok()) loaded = std::move(result.value());
            else if (errorOut) *errorOut = result.error();
        });
        EXPECT_TRUE(ended) << "the desktop client answers at once";
        return loaded;
    }

    // Both handlers are set before Show because a refusal can be reported from within it: the
    // tests read failures right after this call, with no step between.
    void Watch(RewardedAd& ad) {
        ad.SetClosedHandler([this] { ++closed; });
        ad.SetFailedToOpenHandler([this](const engine::Error& error) { failures.push_back(error.text); });
        ad.Show([this](const AdReward& reward) { rewards.push_back(reward); });
    }

    bool PanelShown() const { return promo->panel->activeSelf(); }
    bool CloseShown() const { return close->gameObject()->activeSelf(); }

    PromoPanel* promo = nullptr;
    engine::Text* countdown = nullptr;
    engine::Button* close = nullptr;
    std::vector<AdReward> rewards;
    std::vector<std::string> failures;
    int closed = 0;
};

TEST_F(DesktopPromoTest, SwitchedOffEveryLoadFailsWithTheReason) {
    DesktopPromoAdClient client(false);
    std::optional<engine::Error> error;
    EXPECT_EQ(Load(client, &error), nullptr);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, engine::ErrorKind::Unavailable);
    EXPECT_NE(error->text.find("ads.desktopPromo"), std::string::npos) << error->text;
}

TEST_F(DesktopPromoTest, TheRewardComesWhenTheCountdownEndsAndOnlyThenCanThePanelBeClosed) {
    // The fixture does not hide the panel itself, so it has to be hidden by the time the first
    // step is done.
    Step();
    EXPECT_FALSE(PanelShown()) << "the game starts with no video on screen";
    DesktopPromoAdClient client(true);
    std::unique_ptr<RewardedAd> ad = Load(client);
    ASSERT_NE(ad, nullptr);
    EXPECT_NE(ad->ResponseInfo().find("unit-7"), std::string::npos);
    EXPECT_NE(ad->ResponseInfo().find("cosy"), std::string::npos);
    EXPECT_TRUE(ad->CanShowAd());

    Watch(*ad);
    EXPECT_FALSE(ad->CanShowAd()) << "a video is shown once";
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(CloseShown());
    EXPECT_EQ(countdown->text, "Your reward in 5");

    // Real seconds count, not game time: a paused game does not stop the video.
    engine::Time::SetTimeScale(0);
    // Five seconds less the two watched leaves 3 on the label, although the time scale is 0.
    StepSeconds(2.0f, 0.1f);
    EXPECT_EQ(countdown->text, "Your reward in 3");
    close->onClick.Invoke();
    EXPECT_TRUE(PanelShown()) << "the close button does nothing before the reward";
    StepSeconds(2.8f, 0.1f);
    EXPECT_TRUE(rewards.empty()) << "4.8 s watched";
    EXPECT_FALSE(CloseShown());
    // 2.0 + 2.8 + 0.3 = 5.1 s, just past the five-second countdown.
    StepSeconds(0.3f, 0.1f);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].type, DesktopPromoAdClient::kRewardType);
    EXPECT_EQ(rewards[0].amount, 1);
    EXPECT_TRUE(CloseShown());
    EXPECT_EQ(closed, 0);

    StepSeconds(3.0f, 0.1f);
    EXPECT_EQ(rewards.size(), 1u) << "one reward per video";
    close->onClick.Invoke();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(failures.empty());
}

TEST_F(DesktopPromoTest, AVideoThatCannotBeShownReportsWhyInsteadOfClosing) {
    DesktopPromoAdClient client(true);
    std::unique_ptr<RewardedAd> first = Load(client);
    std::unique_ptr<RewardedAd> second = Load(client);
    Watch(*first);
    Watch(*second);
    ASSERT_EQ(failures.size(), 1u) << "one panel, one video at a time";
    EXPECT_TRUE(PanelShown());

    failures.clear();
    Watch(*first);
    ASSERT_EQ(failures.size(), 1u) << "a video is shown once";

    // Without a panel in the scene there is nothing to show it on.
    failures.clear();
    std::unique_ptr<RewardedAd> third = Load(client);
    // No step runs between this and the next line, so the closing has to be reported within the
    // destroy call itself.
    engine::Destroy(promo->gameObject());
    EXPECT_EQ(closed, 1) << "the video on screen when the panel went counts as closed";
    Watch(*third);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("no promotional panel"), std::string::npos) << failures[0];
    EXPECT_TRUE(rewards.empty());
}

TEST_F(DesktopPromoTest, ADestroyedVideoReportsNothingWhileThePanelPlaysOn) {
    DesktopPromoAdClient client(true);
    std::unique_ptr<RewardedAd> ad = Load(client);
    Watch(*ad);
    ad->Destroy();
    // 5.5 s is past the five-second countdown, so a reward would have been recorded by now if the
    // video still reported.
    StepSeconds(5.5f, 0.1f);
    EXPECT_TRUE(CloseShown());
    close->onClick.Invoke();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(closed, 0);
}

}  // namespace
