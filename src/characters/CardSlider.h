#pragma once
// A horizontal carousel of cards around one selected card. The cards are the children of
// content; the selected card is always the last child (drawn on top), the cards left of it come
// just before it, nearest last, and the cards right of it before those, nearest last. Selecting
// another card rotates the children to keep that order and lays them out at once or animates them
// there, then announces the selected card. Owns only its animation list; cards are scene objects.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "src/characters/ItemUI.h"

namespace varnel::UI {

class CardSlider : public engine::Cloneable<CardSlider> {
public:
    class OnCardChangeEvent : public engine::Event<engine::Transform*> {};

    // The parent whose children are the cards.
    engine::Ref<engine::Transform> content;
    // Distance between neighbouring cards in content units, times the card's scale.
    float space = 200.0f;
    // Scale factor per step away from the selected card, and the bounds of a card's scale.
    float sizePrevious = 0.8f;
    float minSizePrevious = 0.1f;
    float maxSizePrevious = 1.0f;
    // Announces the selected card after every selection, also when it did not change.
    OnCardChangeEvent onCardChange;
    // The layout last made: the number of cards and the child positions where the left cards
    // start and the right cards end.
    int length = 0;
    int indexLeft = 0;
    int indexRight = 0;
    // Logical index of the selected card (0 = the first card).
    int indexCard = 0;
    // The targets of the running or last animation.
    std::vector<ItemUI> itemUIs;
    bool isAnim = false;
    // Animation progress, 0 to 1; speed is progress per second.
    float timeAnim = 0.0f;
    float speed = 1.0f;
    // Optional controls: previous and next buttons, and a slider that shows and sets the index.
    engine::Ref<engine::Button> buttonPrevious;
    engine::Ref<engine::Button> buttonNext;
    engine::Ref<engine::Slider> slider;

    int CardLength() const;
    int CardIndex() const { return indexCard; }
    void SetCardIndexProperty(int value) { SetCardIndex(value, false); }

    void Start() override;
    // The animation runs after every frame update, so cards land where this frame's input put them.
    void LateUpdate() override;

    // Lays the cards out at once around the selected card.
    void Sort();
    // The same layout as animation targets; starts the animation from where the cards are now.
    void SortAnim();
    // Selects logical card value (ignored outside 0..cards-1), laid out at once or animated, and
    // announces it even when it was already selected.
    void SetCardIndex(int value, bool anim);
    // Selects the tapped card by counting the cards between it and the selected card.
    void OpenCard(engine::Transform* cardTransform);
    // Forgets the selection without moving any card (for a carousel whose cards are rebuilt).
    void ResetCardIndex() { indexCard = 0; }
    void UpdateSlider();
    void GenerateButton();
    void GenerateSlider();
    static void SetLocalTransform(engine::Transform* o, const engine::Vector3& pos, const engine::Vector3& scale);
    // One card further out: the scale shrinks by sizePrevious (within the bounds), then the
    // position moves by the new scale times space in the given direction.
    void OutCardTransformParameter(const engine::Vector3& direction, engine::Vector3& pos, engine::Vector3& scale) const;

private:
    // Visits the cards in layout order: the selected card, the left cards nearest first, then
    // the right cards nearest first, each with its target position and scale.
    template <class Visit>
    void Layout(Visit visit);
};

}  // namespace varnel::UI
