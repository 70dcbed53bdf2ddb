/*
 * Serves a promotional video for any ad unit without contacting a network. Load calls back before
 * it returns, with an error when switched off or else with a new ad object. Showing that ad passes
 * its shared handlers to the scene's PromoPanel, which later reports the reward and the closing;
 * failures to open are reported from Show itself.
 */
#include "platform/ads/DesktopPromoAdClient.h"

#include "platform/ads/PromoPanel.h"

namespace platform::ads {
namespace {

class DesktopPromoAd : public RewardedAd {
public:
    explicit DesktopPromoAd(std::string responseInfo) : responseInfo_(std::move(responseInfo)) {}

    bool CanShowAd() const override { return !shown_ && !events()->Cleared(); }

    void Show(RewardedAdEvents::EarnedHandler earned) override {
        if (shown_ || events()->Cleared()) {
            events()->RaiseFailedToOpen({engine::ErrorKind::Invalid, "this promotional video was already shown or released"});
            return;
        }
        // Set before the panel is looked up, so a failed attempt also uses up the video and
        // CanShowAd stays false.
        shown_ = true;
        // Stored before Play, because the panel reports the reward through these shared handlers.
        events()->SetEarned(std::move(earned));
        PromoPanel* panel = PromoPanel::instance.get();
        if (!panel) {
            events()->RaiseFailedToOpen({engine::ErrorKind::Unavailable, "the scene has no promotional panel"});
            return;
        }
        if (!panel->Play(events(), AdReward{DesktopPromoAdClient::kRewardType, 1})) {
            events()->RaiseFailedToOpen(
                {engine::ErrorKind::Unavailable, "the promotional panel is already showing a video or has no panel set"});
        }
    }

    std::string ResponseInfo() const override { return responseInfo_; }

private:
    std::string responseInfo_;
    bool shown_ = false;
};

// Unit "a" with keywords x and y gives: desktop promotional video for ad unit "a", keywords "x",
// "y".
std::string Describe(const std::string& adUnitId, const AdRequest& request) {
    std::string text = "desktop promotional video for ad unit \"" + adUnitId + "\"";
    if (!request.keywords.empty()) {
        text += ", keywords";
        for (size_t i = 0; i < request.keywords.size(); ++i)
            text += (i == 0 ? " \"" : ", \"") + request.keywords[i] + "\"";
    }
    return text;
}

}  // namespace

void DesktopPromoAdClient::Initialize(std::function<void()> done) {
    if (done) done();
}

void DesktopPromoAdClient::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done) {
    // With no callback there is nobody to take ownership of a video.
    if (!done) return;
    if (!enabled_) {
        done(engine::Fail(engine::ErrorKind::Unavailable,
                          "desktop promotional videos are switched off in the configuration (ads.desktopPromo)"));
        return;
    }
    done(LoadResult(std::unique_ptr<RewardedAd>(std::make_unique<DesktopPromoAd>(Describe(adUnitId, request)))));
}

}  // namespace platform::ads
