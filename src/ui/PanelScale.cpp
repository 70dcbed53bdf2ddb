/*
 * Animates a rectangle's scale and ties the object's active flag to it: set at once when opening,
 * cleared only when the closing tween completes.
 */
#include "src/ui/PanelScale.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace Scripts::UI {

using engine::Tweens;
using engine::Vector3;

void PanelScale::Open(bool active) {
    engine::RectTransform* rect = rectUI.get();
    if (!rect) {
        engine::LogWarning("PanelScale: '" + gameObject()->name + "' has no rectangle to scale; it is shown or hidden at once");
        gameObject()->SetActive(active);
        return;
    }
    if (active) {
        // Zeroed before activation, so the panel does not appear at its old size first.
        rect->SetLocalScale(Vector3::zero);
        gameObject()->SetActive(true);
        // Killed without completing, so a close still running never reaches its hide.
        Tweens::Kill(rect, false);
        Tweens::LocalScale(rect, Vector3::one, kDuration)->SetEase(engine::Ease::OutQuint);
        return;
    }
    // An opening cut short shrinks from the scale it had reached.
    Tweens::Kill(rect, false);
    // The tween may outlive the object, so the callback tests a Ref.
    engine::Ref<engine::GameObject> panel = gameObject();
    Tweens::LocalScale(rect, Vector3::zero, kDuration)
        ->SetEase(engine::Ease::OutQuint)
        .OnComplete([panel] {
            if (panel) panel->SetActive(false);
        });
}

}  // namespace Scripts::UI
