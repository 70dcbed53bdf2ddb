#pragma once
// The entry points of the tween module: generic getter/setter tweens, the shorthands the interface
// uses (scale, move, rotate, rect size and position, colour, fade, typed text), killing by target,
// and the project's default ease. Every tween is owned by the running application's TweenManager.
#include <concepts>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Ease.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/TextTween.h"
#include "engine/tween/Tween.h"
#include "engine/tween/ValueTween.h"

namespace engine {

// Any object with an anchored rectangle (the interface's RectTransform and its look-alikes).
template <class R>
concept SizedRect = std::is_base_of_v<Object, R> && requires(R& r, const Vector2& v) {
    { r.sizeDelta() } -> std::convertible_to<Vector2>;
    r.SetSizeDelta(v);
};
template <class R>
concept AnchoredRect = std::is_base_of_v<Object, R> && requires(R& r, const Vector2& v) {
    { r.anchoredPosition() } -> std::convertible_to<Vector2>;
    r.SetAnchoredPosition(v);
};

class Tweens {
public:
    // A tween of any float, Vector2, Vector3 or Color property. target is the object the property
    // belongs to: the tween dies silently once it is destroyed, and Kill(target) stops it. With a
    // null target the getter and setter must stay valid for the tween's whole life. The start value
    // is read now; the ease is the default ease until SetEase. Without a running application the
    // tween is returned dead and a warning is logged.
    template <class T>
    static TweenHandle To(Object* target, std::function<T()> getter, std::function<void(const T&)> setter,
                          const T& end, float duration);

    static TweenHandle LocalScale(Transform* transform, const Vector3& end, float duration);
    // The horizontal scale only; y and z are left as they are on every frame.
    static TweenHandle LocalScaleX(Transform* transform, float end, float duration);
    static TweenHandle Move(Transform* transform, const Vector3& worldEnd, float duration);
    static TweenHandle LocalMove(Transform* transform, const Vector3& end, float duration);
    // Euler angles in degrees, each moved from its current reported value (in [0, 360)) straight to
    // the given one, so (0, 0, 360) from rest is one full turn.
    static TweenHandle Rotate(Transform* transform, const Vector3& worldEulerEnd, float duration);
    static TweenHandle LocalRotate(Transform* transform, const Vector3& eulerEnd, float duration);

    template <SizedRect R>
    static TweenHandle SizeDelta(R* rect, const Vector2& end, float duration) {
        return To<Vector2>(
            rect, [rect] { return Vector2(rect->sizeDelta()); }, [rect](const Vector2& v) { rect->SetSizeDelta(v); },
            end, duration);
    }
    template <AnchoredRect R>
    static TweenHandle AnchorPos(R* rect, const Vector2& end, float duration) {
        return To<Vector2>(
            rect, [rect] { return Vector2(rect->anchoredPosition()); },
            [rect](const Vector2& v) { rect->SetAnchoredPosition(v); }, end, duration);
    }

    static TweenHandle ColorTo(Object* target, std::function<Color()> getter, std::function<void(const Color&)> setter,
                               const Color& end, float duration);
    // The alpha only; red, green and blue are left as they are on every frame.
    static TweenHandle Fade(Object* target, std::function<Color()> getter, std::function<void(const Color&)> setter,
                            float endAlpha, float duration);

    // Types text out over the duration (see TextTween). getter reads the label's earlier text,
    // which the new text replaces from the left; it may be empty.
    static TweenHandle Text(Object* target, std::function<std::string()> getter,
                            std::function<void(const std::string&)> setter, std::string text, float duration,
                            bool richText = false);

    // Kills every live tween of the target (complete: see Tween::Kill); returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int ActiveCount();
    static int ActiveCount(const Object* target);

    // The ease of tweens created without SetEase, a project-wide setting; OutQuad unless the game
    // sets another. Changing it does not touch tweens already made.
    static void SetDefaultEase(Ease ease);
    static Ease DefaultEase();

private:
    static TweenHandle Register(TweenHandle tween);
};

}  // namespace engine
