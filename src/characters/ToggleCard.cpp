/*
 * Two listeners tie the pair together: the toggle going on opens this card in the slider, and a
 * card change naming this transform puts the toggle on. Start makes both subscriptions and keeps
 * their handles, and OnDestroy uses the handles to undo them.
 */
#include "src/characters/ToggleCard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace varnel::UI {

void ToggleCard::Start() {
    toggle_ = GetComponent<engine::Toggle>();
    engine::Transform* parent = transform()->parent();
    slider_ = parent ? parent->GetComponentInParent<CardSlider>() : nullptr;
    if (!toggle_ || !slider_) {
        engine::LogWarning("ToggleCard on " + gameObject()->name + ": needs a toggle and a carousel above it");
        return;
    }
    // The listeners hold a Ref and test it because the toggle or slider may outlive this
    // component.
    engine::Ref<ToggleCard> self = this;
    toggleListener_ = toggle_->onValueChanged.AddListener([self](bool on) {
        if (on && self && self->slider_) self->slider_->OpenCard(self->transform());
    });
    cardListener_ = slider_->onCardChange.AddListener([self](engine::Transform* card) {
        if (self && self->toggle_ && card == self->transform()) self->toggle_->SetIsOn(true);
    });
}

void ToggleCard::OnDestroy() {
    // A card taken out of a carousel must not answer its announcements any more.
    if (slider_ && cardListener_ >= 0) slider_->onCardChange.RemoveListener(cardListener_);
    // A handle still at -1 means Start returned before subscribing.
    if (toggle_ && toggleListener_ >= 0) toggle_->onValueChanged.RemoveListener(toggleListener_);
}

}  // namespace varnel::UI
