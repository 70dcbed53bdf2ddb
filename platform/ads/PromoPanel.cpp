/*
 * Runs one promotional video at a time, with a non-null events_ meaning that one is playing. Play
 * stores the handlers and resets the countdown, Update adds up unscaled time until the reward is
 * earned, and Close, which does nothing before that, ends the video.
 */
#include "platform/ads/PromoPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace platform::ads {

PromoPanel::PromoPanel(const PromoPanel& other)
    : Cloneable(other),
      panel(other.panel),
      countdownText(other.countdownText),
      btnClose(other.btnClose),
      countdownSeconds(other.countdownSeconds),
      countdownFormat(other.countdownFormat),
      earnedText(other.earnedText) {}

void PromoPanel::Awake() {
    if (instance && instance.get() != this)
        engine::LogWarning("PromoPanel: a second promotional panel was created; the newest one is used");
    instance = this;
}

void PromoPanel::Start() {
    if (btnClose) {
        engine::Ref<PromoPanel> self = this;
        btnClose->onClick.AddListener([self] {
            if (self) self->Close();
        });
    }
    // Play may have run before Start; the panel must then stay visible.
    if (panel && !IsPlaying()) panel->SetActive(false);
}

void PromoPanel::OnDestroy() {
    // An older panel being destroyed must not unregister a newer one.
    if (instance.get() == this) instance = nullptr;
    if (auto events = std::move(events_)) events->RaiseClosed();
}

bool PromoPanel::Play(std::shared_ptr<RewardedAdEvents> events, AdReward reward) {
    if (IsPlaying() || !panel || !events) return false;
    events_ = std::move(events);
    reward_ = std::move(reward);
    watched_ = 0;
    earned_ = false;
    startFrame_ = engine::Time::frameCount();
    panel->SetActive(true);
    if (btnClose) btnClose->gameObject()->SetActive(false);
    ShowCountdown();
    return true;
}

float PromoPanel::Remaining() const {
    if (!IsPlaying() || earned_) return 0;
    return static_cast<float>(std::max(0.0, countdownSeconds - watched_));
}

void PromoPanel::Update() {
    if (!IsPlaying() || earned_) return;
    // Skips the frame of the Play call, whose delta time would shorten the countdown.
    if (engine::Time::frameCount() == startFrame_) return;
    watched_ += engine::Time::unscaledDeltaTime();
    // The small tolerance keeps rounding in the summed frame times from costing an extra frame.
    if (watched_ + 1e-6 < countdownSeconds) {
        ShowCountdown();
        return;
    }
    // Set before the handler runs, so the reward is raised once per video.
    earned_ = true;
    if (countdownText) countdownText->text = earnedText;
    if (btnClose) btnClose->gameObject()->SetActive(true);
    // The handlers may be dropped meanwhile (the video destroyed); keep our own share.
    std::shared_ptr<RewardedAdEvents> events = events_;
    events->RaiseEarned(reward_);
}

void PromoPanel::Close() {
    if (!IsPlaying() || !earned_) return;
    // Emptying events_ first makes IsPlaying false, so the closed handler can start another video
    // on this panel.
    std::shared_ptr<RewardedAdEvents> events = std::move(events_);
    if (panel) panel->SetActive(false);
    events->RaiseClosed();
}

void PromoPanel::ShowCountdown() {
    if (!countdownText) return;
    // Rounds up, so 4.2 shows 5; the subtraction keeps 4.0000005 at 4 instead of 5.
    const int seconds = static_cast<int>(std::ceil(Remaining() - 1e-6f));
    std::string text = countdownFormat;
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(seconds));
    countdownText->text = text;
}

}  // namespace platform::ads
