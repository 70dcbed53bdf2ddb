/*
 * Keeps a row of cards arranged around one selected card, with the selection held twice: as
 * indexCard and as the order of the children of content. Buttons, slider and taps end in
 * SetCardIndex, which rotates the children, stores the index, lays the cards out, updates the
 * slider and last announces the card. Layout alone computes places and sizes; Sort applies them
 * directly, while SortAnim stores them as targets for LateUpdate. Index and child order must
 * change together, because Layout reads both.
 */
#include "src/characters/CardSlider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace varnel::UI {

using engine::Transform;
using engine::Vector3;

int CardSlider::CardLength() const { return content ? content->childCount() : 0; }

void CardSlider::Start() {
    indexCard = 0;
    Sort();
    GenerateButton();
    GenerateSlider();
}

void CardSlider::LateUpdate() {
    if (!isAnim) return;
    timeAnim += engine::Time::deltaTime() * speed;
    if (timeAnim >= 1.0f) {
        // Capped so that a long frame cannot carry the cards past their targets; the loop below
        // still runs once more with exactly 1.
        timeAnim = 1.0f;
        isAnim = false;
    }
    for (const ItemUI& item : itemUIs) item.LerpLocalPos(timeAnim);
}

void CardSlider::OutCardTransformParameter(const Vector3& direction, Vector3& pos, Vector3& scale) const {
    // Works on the previous card's result, so gaps shrink with the cards: by default the first
    // neighbour has scale 0.8 at distance 160, the second 0.64 at 160 + 128 = 288.
    scale.x = engine::Mathf::Clamp(scale.x * sizePrevious, minSizePrevious, maxSizePrevious);
    scale.y = engine::Mathf::Clamp(scale.y * sizePrevious, minSizePrevious, maxSizePrevious);
    scale.z = engine::Mathf::Clamp(scale.z * sizePrevious, minSizePrevious, maxSizePrevious);
    pos += direction * (scale.x * space);
}

template <class Visit>
void CardSlider::Layout(Visit visit) {
    length = CardLength();
    if (length == 0) return;
    Transform* parent = content.get();
    visit(parent->GetChild(length - 1), Vector3::zero, Vector3::one);
    // With 5 cards and indexCard 2, indexLeft is 2 and indexRight is 1: children 3 and 2 go left,
    // 1 and 0 go right.
    indexLeft = length - 1 - indexCard;
    indexRight = length - 2 - indexCard;

    Vector3 pos = Vector3::zero;
    Vector3 scale = Vector3::one;
    for (int i = length - 2; i >= indexLeft && i >= 0; --i) {
        OutCardTransformParameter(Vector3(-1, 0, 0), pos, scale);
        visit(parent->GetChild(i), pos, scale);
    }
    pos = Vector3::zero;
    scale = Vector3::one;
    for (int i = std::min(indexRight, length - 1); i >= 0; --i) {
        OutCardTransformParameter(Vector3(1, 0, 0), pos, scale);
        visit(parent->GetChild(i), pos, scale);
    }
}

void CardSlider::Sort() {
    Layout([](Transform* card, const Vector3& pos, const Vector3& scale) { SetLocalTransform(card, pos, scale); });
}

void CardSlider::SortAnim() {
    itemUIs.clear();
    Layout([this](Transform* card, const Vector3& pos, const Vector3& scale) {
        itemUIs.push_back(ItemUI{engine::Ref<Transform>(card), pos, scale});
    });
    if (length == 0) return;
    isAnim = true;
    timeAnim = 0.0f;
}

void CardSlider::SetCardIndex(int value, bool anim) {
    Transform* parent = content.get();
    if (!parent) return;
    const int count = parent->childCount();
    if (value < 0 || value >= count) return;
    if (value < indexCard) {
        // From card 2 to card 0 of 5, the children 4 3 0 1 2 become 4 3 2 0 1, then 4 3 2 1 0.
        for (int s = 0; s < indexCard - value; ++s) parent->GetChild(count - 1)->SetSiblingIndex(count - 1 - indexCard + s);
    } else if (value > indexCard) {
        for (int s = 0; s < value - indexCard; ++s) parent->GetChild(count - 2 - indexCard - s)->SetAsLastSibling();
    }
    // Stored before UpdateSlider, whose listener can call back in here: with value equal to
    // indexCard, neither rotation runs a second time.
    indexCard = value;
    anim ? SortAnim() : Sort();
    UpdateSlider();
    // The slider's listener may have re-entered with the same index and removed cards meanwhile;
    // the announcement names whatever is selected now.
    if (parent->childCount() > 0) onCardChange.Invoke(parent->GetChild(parent->childCount() - 1));
}

void CardSlider::OpenCard(Transform* cardTransform) {
    Transform* parent = content.get();
    if (!parent || !cardTransform || cardTransform->parent() != parent) return;
    const int count = parent->childCount();
    Transform* selected = parent->GetChild(count - 1);
    if (cardTransform == selected) return;
    const float c = cardTransform->localPosition().x;
    const float s = selected->localPosition().x;
    // Counts the tapped card but not the selected one: with cards at 0, 160 and 288, a tap at 288
    // gives 2; taps on the left give negative steps.
    int steps = 0;
    for (int i = count - 1; i >= 0; --i) {
        const float x = parent->GetChild(i)->localPosition().x;
        if (c - s > 0) {
            if (x <= c && x > s) ++steps;
        } else if (x >= c && x < s) {
            --steps;
        }
    }
    SetCardIndex(indexCard + steps, true);
}

void CardSlider::UpdateSlider() {
    engine::Slider* control = slider.get();
    if (!control) return;
    // The range first: a value set against a range left from fewer cards would be clamped and
    // announce the wrong card.
    control->SetMaxValue(static_cast<float>(std::max(CardLength() - 1, 0)));
    control->SetValue(static_cast<float>(indexCard));
}

void CardSlider::GenerateButton() {
    engine::Ref<CardSlider> self = this;
    if (engine::Button* next = buttonNext.get()) {
        next->onClick.AddListener([self] {
            if (self && self->indexCard < self->CardLength() - 1) self->SetCardIndex(self->indexCard + 1, true);
        });
    }
    if (engine::Button* previous = buttonPrevious.get()) {
        previous->onClick.AddListener([self] {
            if (self && self->indexCard > 0) self->SetCardIndex(self->indexCard - 1, true);
        });
    }
}

void CardSlider::GenerateSlider() {
    engine::Slider* control = slider.get();
    if (!control) return;
    control->SetWholeNumbers(true);
    control->SetMaxValue(static_cast<float>(std::max(CardLength() - 1, 0)));
    engine::Ref<CardSlider> self = this;
    // Added after the range is set, so setting up the range cannot select a card through this
    // listener.
    control->onValueChanged.AddListener([self](float value) {
        if (self) self->SetCardIndex(static_cast<int>(value), true);
    });
}

void CardSlider::SetLocalTransform(Transform* o, const Vector3& pos, const Vector3& scale) {
    if (!o) return;
    o->SetLocalPosition(pos);
    o->SetLocalScale(scale);
}

}  // namespace varnel::UI
