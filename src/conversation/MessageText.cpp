/*
 * Fills the labels of one bubble and fits its width to the message. SetText sizes the bubble first
 * and then either writes the text or starts a tween that outlives the call, while SetTime and
 * SetBackgroundAlpha work independently of it.
 */
#include "src/conversation/MessageText.h"

#include "engine/core/Clock.h"
#include "engine/core/Culture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Utf8.h"
#include "engine/tween/Tweens.h"

namespace Varnel {

engine::Text* MessageText::label() const {
    if (textLegacy) return textLegacy.get();
    return text.get();
}

void MessageText::SetText(const std::string& t, bool anim) {
    engine::Text* target = label();
    if (!target) return;
    Fitter(t);
    // A bubble retyped before its last text finished starts over from what is shown now.
    engine::Tweens::Kill(target);
    if (!anim) {
        target->text = t;
        return;
    }
    if (textTime) textTime->gameObject()->SetActive(false);
    // The tween's callbacks run after this function has returned, so they hold Refs and test them
    // before use.
    engine::Ref<engine::Text> labelRef = target;
    engine::Ref<engine::Text> timeRef = textTime;
    engine::TweenHandle tween = engine::Tweens::Text(
        target, [labelRef] { return labelRef ? labelRef->text : std::string(); },
        [labelRef](const std::string& s) { if (labelRef) labelRef->text = s; }, t, kTypeSeconds, true);
    tween->SetEase(engine::Ease::OutQuad).OnComplete([timeRef] {
        if (timeRef) timeRef->gameObject()->SetActive(true);
    });
}

void MessageText::Fitter(const std::string& t) {
    if (!layoutElement) return;
    // 25 characters keep the width and 26 change it. Nothing here sets the width back when a
    // shorter text follows.
    if (engine::Utf8::Length(t) > kFitLength) layoutElement->preferredWidthValue = kFittedWidth;
}

void MessageText::SetTime(const std::string& timeMessage) {
    if (!textTime) return;
    const std::optional<std::tm> when = engine::Culture::Current().ParseGeneral(timeMessage);
    if (!when) return;
    const std::tm now = engine::Clock::LocalTime(engine::Clock::Now());
    const engine::Culture& invariant = engine::Culture::Invariant();
    const char* pattern = "HH:mm, dd/MM/yyyy";
    // The year is compared first because tm_yday repeats every year. On 1 January, a message from
    // the day before already shows its year.
    if (when->tm_year == now.tm_year) pattern = when->tm_yday == now.tm_yday ? "HH:mm" : "HH:mm, dd/MM";
    textTime->text = invariant.Format(*when, pattern);
}

void MessageText::SetBackgroundAlpha(float alpha) {
    if (!backgroundChat) return;
    engine::Color c = backgroundChat->color;
    c.a = alpha;
    backgroundChat->color = c;
}

}  // namespace Varnel
