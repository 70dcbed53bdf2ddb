#pragma once
// The desktop stand-in for a rewarded video: a full-screen panel promoting the game itself that
// counts down, reports the reward when the countdown ends and only then offers its close button.
// The panel, its countdown label and the button are scene objects it refers to; while it plays
// it holds the handlers of the video it stands for.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/ads/AdReward.h"
#include "platform/ads/RewardedAdEvents.h"

namespace platform::ads {

class PromoPanel : public engine::Cloneable<PromoPanel> {
public:
    // The promotional panel of the running scene; set in Awake, cleared when it is destroyed.
    static inline engine::Ref<PromoPanel> instance;

    // Scene settings. The panel is shown only while a video plays.
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Button> btnClose;
    // Real seconds the player watches before the reward; game time may be paused meanwhile.
    float countdownSeconds = 5.0f;
    // "{0}" is replaced by the whole seconds left, rounded up.
    std::string countdownFormat = "Your reward in {0}";
    std::string earnedText = "Reward earned!";

    PromoPanel() = default;
    // A copy takes the settings, never a video that is playing.
    PromoPanel(const PromoPanel& other);

    // Shows the panel for one video: the reward goes to events when the countdown ends, the end
    // of the video when the player closes the panel. False when a video is already on screen or
    // no panel is set.
    bool Play(std::shared_ptr<RewardedAdEvents> events, AdReward reward);
    bool IsPlaying() const { return events_ != nullptr; }
    // Seconds until the reward (0 once earned).
    float Remaining() const;

    void Awake() override;
    // Connects the close button once and hides the panel, so the game starts with none shown.
    void Start() override;
    void Update() override;
    // A video still on screen when the scene goes away counts as closed.
    void OnDestroy() override;

private:
    void Close();
    void ShowCountdown();

    std::shared_ptr<RewardedAdEvents> events_;
    AdReward reward_;
    double watched_ = 0;
    bool earned_ = false;
    // The frame in which Play was called; its time passed before the panel was up.
    int startFrame_ = -1;
};

}  // namespace platform::ads
