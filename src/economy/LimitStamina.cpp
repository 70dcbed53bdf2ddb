#include "src/economy/LimitStamina.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "engine/core/Clock.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"
#include "src/economy/AdsManager.h"
#include "src/ui/PanelQuest.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A broken-down local time as a point on the local time line. timegm reads the fields as they
// stand, without a zone or daylight saving, which is what "local time minus local time" means.
LimitStamina::LocalTime CivilTime(std::tm fields) {
    return LimitStamina::LocalTime(seconds(timegm(&fields)));
}

// The local time of a moment, to the millisecond.
LimitStamina::LocalTime ToLocal(engine::Clock::TimePoint now) {
    milliseconds fraction = std::chrono::duration_cast<milliseconds>(now.time_since_epoch()) % seconds(1);
    if (fraction < milliseconds(0)) fraction += seconds(1);
    return CivilTime(engine::Clock::LocalTime(now)) + fraction;
}

// The stored form: the device culture's general date and time, whole seconds.
std::string StoredText(engine::Clock::TimePoint now) {
    return engine::Culture::Current().FormatGeneral(engine::Clock::LocalTime(now));
}

}  // namespace

LimitStamina::LocalTime LimitStamina::LocalNow() { return ToLocal(engine::Clock::Now()); }

std::string LimitStamina::CountdownText(int current, int maximum, double secondsLeft) {
    // Far beyond any interval (a clock set back by years) the minutes and seconds still read as
    // something; the clamp only keeps the millisecond count inside its integer.
    const double clamped = std::clamp(std::isnan(secondsLeft) ? 0.0 : secondsLeft, -1e12, 1e12);
    const long long totalMs = std::llabs(std::llround(clamped * 1000.0));
    const long long totalSeconds = totalMs / 1000;
    char span[16];
    std::snprintf(span, sizeof span, "%02lld:%02lld", (totalSeconds / 60) % 60, totalSeconds % 60);
    return "<b>" + std::to_string(current) + "</b><size=30>/" + std::to_string(maximum) + " " + span;
}

void LimitStamina::SetLabels(const std::string& text) {
    for (const auto& label : textStamina)
        if (label) label->text = text;
}

void LimitStamina::LoadStamina() {
    engine::SettingsStore* store = engine::SettingsStore::Current();
    if (!store) engine::LogWarning("LimitStamina: no settings store; energy is not kept between runs");
    currentStamina = store && store->HasKey(staminaValueKey) ? store->GetInt(staminaValueKey, maxStamina) : maxStamina;
    SetLabels(std::to_string(currentStamina));
    onActiveStamina.Invoke(currentStamina > 0);
}

void LimitStamina::ChangeStamina(int value) {
    if (value < 0) value = 0;
    else if (value > maxStamina) value = maxStamina;
    currentStamina = value;
    onActiveStamina.Invoke(currentStamina > 0);

    const engine::Clock::TimePoint now = engine::Clock::Now();
    engine::SettingsStore* store = engine::SettingsStore::Current();
    if (store) store->SetInt(staminaValueKey, currentStamina);
    timePushStamina = ToLocal(now);
    if (store) store->SetString(timePushStaminaKey, StoredText(now));
    SetLabels(std::to_string(currentStamina));
}

void LimitStamina::ReadPushTime() {
    engine::SettingsStore* store = engine::SettingsStore::Current();
    if (!store || !store->HasKey(timePushStaminaKey)) return;
    const std::string text = store->GetString(timePushStaminaKey);
    if (const std::optional<std::tm> fields = engine::Culture::Current().ParseGeneral(text)) {
        timePushStamina = CivilTime(*fields);
        return;
    }
    // Written in another culture (the device's language changed between runs) or damaged: the
    // interval starts again now rather than never ending, and the time is stored anew so the
    // next run can read it.
    engine::LogWarning("LimitStamina: the stored refill time \"" + text + "\" cannot be read in the " +
                       (engine::Culture::Current().Name().empty() ? std::string("invariant")
                                                                  : engine::Culture::Current().Name()) +
                       " culture; the countdown starts again from now");
    const engine::Clock::TimePoint now = engine::Clock::Now();
    timePushStamina = ToLocal(now);
    store->SetString(timePushStaminaKey, StoredText(now));
}

void LimitStamina::UpdateStamina() {
    if (currentStamina >= maxStamina) return;
    if (!timePushStamina) {
        ReadPushTime();
        return;
    }
    const double elapsed = std::chrono::duration<double>(LocalNow() - *timePushStamina).count();
    SetLabels(CountdownText(currentStamina, maxStamina, staminaSecondCD - elapsed));

    const double ratio = elapsed / staminaSecondCD;
    if (!(ratio > 1.0)) return;
    // More whole intervals than the bar can take change nothing beyond the cap, and keep the
    // count inside an int however far the clock jumped.
    const double room = static_cast<double>(static_cast<std::int64_t>(maxStamina) - currentStamina);
    ChangeStamina(currentStamina + static_cast<int>(std::min(std::trunc(ratio), room)));
}

void LimitStamina::ShowQuestReward() {
    if (currentStamina >= maxStamina) return;
    Scripts::UI::PanelQuest* quest = Scripts::UI::PanelQuest::instance.get();
    if (!quest) {
        engine::LogWarning("LimitStamina: no question panel in the scene; the video offer is not shown");
        return;
    }
    engine::Ref<LimitStamina> self = this;
    quest->SetNewQuest("Do you want to watch promotional video to full 5 energy.", true, "Yes").AddListener([self] {
        if (self) self->RewardStamina();
    });
}

void LimitStamina::ShowMeterTapped() {
    if (currentStamina < maxStamina) {
        ShowQuestReward();
        return;
    }
    if (Scripts::UI::PanelQuest* quest = Scripts::UI::PanelQuest::instance.get()) quest->SetNewQuest(kFullNotice, false, "OK");
}

void LimitStamina::RewardStamina() {
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) return;
    ads->onRewardChange.RemoveAllListeners();
    engine::Ref<LimitStamina> self = this;
    ads->onRewardChange.AddListener([self](const platform::ads::AdReward&) {
        if (self) self->ChargeFullStamina();
    });
    ads->ShowRewarded();
}
