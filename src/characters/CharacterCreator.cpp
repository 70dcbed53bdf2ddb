#include "src/characters/CharacterCreator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace Scripts::Player {

using engine::Tweens;
using engine::Vector2;

void CharacterCreator::Open(bool active) {
    engine::RectTransform* rect = rectUI.get();
    if (active) {
        if (rect) rect->SetSizeDelta(Vector2::zero);
        gameObject()->SetActive(true);
        if (!rect) return;
        // Killed without completing, so a close still running never raises its close event.
        Tweens::Kill(rect, false);
        Tweens::SizeDelta(rect, kOpenSize, kDuration);
        return;
    }
    engine::Ref<CharacterCreator> self = this;
    auto closed = [self] {
        if (!self) return;
        self->onCloseEvent.Invoke();
        self->gameObject()->SetActive(false);
    };
    if (!rect) {
        engine::LogWarning("CharacterCreator: no panel to animate; the screen closes at once");
        closed();
        return;
    }
    Tweens::Kill(rect, false);
    Tweens::SizeDelta(rect, Vector2::zero, kDuration)->SetEase(engine::Ease::OutQuint).OnComplete(closed);
}

}  // namespace Scripts::Player
