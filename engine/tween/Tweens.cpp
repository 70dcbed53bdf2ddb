/*
 * Builds tweens and hands them to the running application's TweenManager. The shorthands wrap a
 * property in a getter and setter and go through To, while Text builds its own tween type; both
 * paths end in Register, which reads the start value and queues the tween. The kill and count
 * calls look up the same manager and report 0 when no application runs. The default ease is the
 * one piece of state kept here, and it is copied into each tween as it is made.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// Belongs to the process, not to an application, so a value set under one application still holds
// for the next.
Ease gDefaultEase = Ease::OutQuad;

}  // namespace

void Tweens::SetDefaultEase(Ease ease) { gDefaultEase = ease; }

Ease Tweens::DefaultEase() { return gDefaultEase; }

TweenHandle Tweens::Register(TweenHandle tween) {
    TweenManager* manager = TweenManager::Current();
    if (!manager) {
        LogWarning("tween made with no running application: it will not play");
        // Marked dead so that later calls on the handle are harmless: Kill(true) returns early,
        // writing no value and running no OnComplete.
        tween->active_ = false;
        return tween;
    }
    // Begin comes before Add because it clears active_ when the target is already destroyed, and
    // such a tween must not be queued. It also records the current frame, which Advance skips.
    tween->Begin();
    if (tween->active_) manager->Add(tween);
    return tween;
}

template <class T>
TweenHandle Tweens::To(Object* target, std::function<T()> getter, std::function<void(const T&)> setter, const T& end,
                       float duration) {
    return Register(std::make_shared<ValueTween<T>>(target, std::move(getter), std::move(setter), end, duration,
                                                    gDefaultEase));
}

// The body of To is visible only in this file, so other files can link just these four types, the
// same four ValueTween accepts.
template TweenHandle Tweens::To<float>(Object*, std::function<float()>, std::function<void(const float&)>,
                                       const float&, float);
template TweenHandle Tweens::To<Vector2>(Object*, std::function<Vector2()>, std::function<void(const Vector2&)>,
                                         const Vector2&, float);
template TweenHandle Tweens::To<Vector3>(Object*, std::function<Vector3()>, std::function<void(const Vector3&)>,
                                         const Vector3&, float);
template TweenHandle Tweens::To<Color>(Object*, std::function<Color()>, std::function<void(const Color&)>,
                                       const Color&, float);

TweenHandle Tweens::LocalScale(Transform* transform, const Vector3& end, float duration) {
    return To<Vector3>(
        transform, [transform] { return transform->localScale(); },
        [transform](const Vector3& v) { transform->SetLocalScale(v); }, end, duration);
}

TweenHandle Tweens::LocalScaleX(Transform* transform, float end, float duration) {
    return To<float>(
        transform, [transform] { return transform->localScale().x; },
        [transform](const float& x) {
            // The whole scale is read again on each write, so changes made to y and z while the
            // tween runs survive.
            Vector3 scale = transform->localScale();
            scale.x = x;
            transform->SetLocalScale(scale);
        },
        end, duration);
}

TweenHandle Tweens::Move(Transform* transform, const Vector3& worldEnd, float duration) {
    return To<Vector3>(
        transform, [transform] { return transform->position(); },
        [transform](const Vector3& v) { transform->SetPosition(v); }, worldEnd, duration);
}

TweenHandle Tweens::LocalMove(Transform* transform, const Vector3& end, float duration) {
    return To<Vector3>(
        transform, [transform] { return transform->localPosition(); },
        [transform](const Vector3& v) { transform->SetLocalPosition(v); }, end, duration);
}

// Each angle is interpolated as a plain number, not along the shorter arc: from 350 to 10 the
// halfway value is 180, not 0.
TweenHandle Tweens::Rotate(Transform* transform, const Vector3& worldEulerEnd, float duration) {
    return To<Vector3>(
        transform, [transform] { return transform->eulerAngles(); },
        [transform](const Vector3& v) { transform->SetEulerAngles(v); }, worldEulerEnd, duration);
}

TweenHandle Tweens::LocalRotate(Transform* transform, const Vector3& eulerEnd, float duration) {
    return To<Vector3>(
        transform, [transform] { return transform->localEulerAngles(); },
        [transform](const Vector3& v) { transform->SetLocalEulerAngles(v); }, eulerEnd, duration);
}

TweenHandle Tweens::ColorTo(Object* target, std::function<Color()> getter, std::function<void(const Color&)> setter,
                            const Color& end, float duration) {
    return To<Color>(target, std::move(getter), std::move(setter), end, duration);
}

TweenHandle Tweens::Fade(Object* target, std::function<Color()> getter, std::function<void(const Color&)> setter,
                         float endAlpha, float duration) {
    // The getter is copied, not moved, because the write below needs it too. Without one the fade
    // starts from alpha 0.
    auto read = [getter] { return getter ? getter().a : 0.0f; };
    auto write = [getter, setter](const float& alpha) {
        if (!setter) return;
        // The colour is read afresh, so only alpha is overwritten. An ease that overshoots can
        // pass the setter an alpha beyond the start and end values.
        Color color = getter ? getter() : Color{};
        color.a = alpha;
        setter(color);
    };
    return To<float>(target, std::move(read), std::move(write), endAlpha, duration);
}

TweenHandle Tweens::Text(Object* target, std::function<std::string()> getter,
                         std::function<void(const std::string&)> setter, std::string text, float duration,
                         bool richText) {
    return Register(std::make_shared<TextTween>(target, std::move(getter), std::move(setter), std::move(text), duration,
                                                richText, gDefaultEase));
}

// A null target matches nothing here and gives 0; tweens made without a target are stopped through
// their handle or KillAll.
int Tweens::Kill(const Object* target, bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->Kill(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->KillAll(complete) : 0;
}

int Tweens::ActiveCount() {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->ActiveCount() : 0;
}

// Unlike Kill, a null target here counts the live tweens that were made without one.
int Tweens::ActiveCount(const Object* target) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->ActiveCount(target) : 0;
}

}  // namespace engine
