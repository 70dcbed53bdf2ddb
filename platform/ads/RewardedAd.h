#pragma once
// One loaded rewarded video, as a provider hands it to the game: it can be shown once, reports
// the earned reward, the end of its full-screen content and a failure to open, and is released
// with Destroy. It owns its handlers (shared with the provider, see RewardedAdEvents); reports
// may come from any thread, so whoever handles them moves them to their own thread first.
#include <memory>
#include <string>

#include "platform/ads/RewardedAdEvents.h"

namespace platform::ads {

class RewardedAd {
public:
    RewardedAd() : events_(std::make_shared<RewardedAdEvents>()) {}
    virtual ~RewardedAd() { events_->Clear(); }
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    // True while the video can be put on screen: loaded, not shown yet and not destroyed.
    virtual bool CanShowAd() const = 0;
    // Puts the video on screen. earned runs once when the player has watched long enough; after
    // that (or without it) the closed handler runs when the player leaves the video, or the
    // failed-to-open handler when it could not be shown at all.
    virtual void Show(RewardedAdEvents::EarnedHandler earned) = 0;
    // What the provider said about the load, for the log.
    virtual std::string ResponseInfo() const = 0;

    // Releases the video; no handler runs after this (beyond one already running).
    virtual void Destroy() { events_->Clear(); }

    void SetClosedHandler(RewardedAdEvents::ClosedHandler handler) { events_->SetClosed(std::move(handler)); }
    void SetFailedToOpenHandler(RewardedAdEvents::FailedHandler handler) {
        events_->SetFailedToOpen(std::move(handler));
    }

protected:
    const std::shared_ptr<RewardedAdEvents>& events() const { return events_; }

private:
    std::shared_ptr<RewardedAdEvents> events_;
};

}  // namespace platform::ads
