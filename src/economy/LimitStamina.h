#pragma once
// The energy meter: chatting costs one unit of energy, and units come back one per interval of
// wall-clock time, also while the game is closed. It keeps the amount in memory and in the
// settings store (with the local time of the last change, written in the device culture), shows
// it on any number of labels with a countdown to the next unit, and offers a rewarded video for
// a full bar. The labels are scene objects it refers to; it owns its event.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class LimitStamina : public engine::Cloneable<LimitStamina> {
public:
    // A local date and time (no zone), as the device's clock shows it.
    using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

    // Raised after every change and at start with whether the amount is above zero. What it
    // drives is bound in the scene.
    class ActiveStaminaEvent : public engine::Event<bool> {};

    ActiveStaminaEvent onActiveStamina;
    // Scene settings.
    std::vector<engine::Ref<engine::Text>> textStamina;
    std::string staminaValueKey = "Stamina";
    std::string timePushStaminaKey = "StaminaPushTime";
    // The amount now; read from the settings store at start.
    int currentStamina = 0;
    int maxStamina = 5;
    // Seconds of wall-clock time per unit of recharge.
    int staminaSecondCD = 180;
    // The local time of the last change, as held in memory; empty until a change or until the
    // stored time has been read.
    std::optional<LocalTime> timePushStamina;

    int staminaToFull() const { return maxStamina - currentStamina; }

    // Reads the amount (the full bar when none is stored), shows it and raises onActiveStamina.
    // Nothing is written.
    void LoadStamina();
    // Sets the amount, clamped to 0..maxStamina, raises onActiveStamina, stores the amount with
    // the current local time and shows the plain number. Every change starts a new interval.
    void ChangeStamina(int value);
    void ReduceStamina() { ChangeStamina(currentStamina - 1); }
    // Gives back the unit a chat line cost when no reply came of it.
    void RefundStamina() { ChangeStamina(currentStamina + 1); }
    void ChargeFullStamina() { ChangeStamina(maxStamina); }
    // At each fixed step below full: the countdown on the labels, and every whole interval since
    // the last change added at once.
    void UpdateStamina();
    // Below full: asks whether to watch a video for a full bar.
    void ShowQuestReward();
    // The meter was tapped: the video offer when below full, otherwise a notice that it is full.
    void ShowMeterTapped();
    static constexpr const char* kFullNotice = "Your energy is full.";
    // Shows a rewarded video; its next reward fills the bar. Nothing happens without a video.
    void RewardStamina();

    // The countdown text of a label: the amount in bold, the maximum and the minutes and seconds
    // of the span left (hours dropped, no sign, the fraction of a second cut off).
    static std::string CountdownText(int current, int maximum, double secondsLeft);
    // The device's local time now, to the millisecond.
    static LocalTime LocalNow();

    void Start() override { LoadStamina(); }
    void FixedUpdate() override { UpdateStamina(); }

private:
    void SetLabels(const std::string& text);
    // Reads the stored time of the last change into timePushStamina.
    void ReadPushTime();
};
