#pragma once
// Ties one card's toggle to its carousel: turning the toggle on (a tap) selects the card, and the
// carousel announcing this card turns its toggle on, so with the cards in one toggle group the
// card in the middle is always the one that is on. The card must also carry a Toggle; the
// carousel is found among the card's parents. Owns nothing.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"
#include "src/characters/CardSlider.h"

namespace varnel::UI {

class ToggleCard : public engine::Cloneable<ToggleCard> {
public:
    engine::Toggle* toggle() const { return toggle_.get(); }

    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Toggle> toggle_;
    engine::Ref<CardSlider> slider_;
    int toggleListener_ = -1;
    int cardListener_ = -1;
};

}  // namespace varnel::UI
