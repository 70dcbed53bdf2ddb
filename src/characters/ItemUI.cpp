/*
 * Eases a card toward its target; each call starts from where the card is now, so two calls with
 * 0.5 cover 75 percent of the way.
 */
#include "src/characters/ItemUI.h"

#include "engine/math/Mathf.h"

namespace varnel::UI {

void ItemUI::LerpLocalPos(float t) const {
    engine::Transform* card = obj.get();
    if (!card) return;
    t = engine::Mathf::Clamp01(t);
    card->SetLocalPosition(engine::Vector3::Lerp(card->localPosition(), nextLocalPos, t));
    card->SetLocalScale(engine::Vector3::Lerp(card->localScale(), nextLocalScale, t));
}

}  // namespace varnel::UI
