#pragma once
// A tween of one float, Vector2, Vector3 or Color, read and written through a getter and setter
// pair so it can animate any property of any component. It holds the start value it read when it
// began playing and the end value it was created with.
#include <functional>
#include <type_traits>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine {

template <class T>
class ValueTween : public Tween {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                      std::is_same_v<T, Color>,
                  "tweens animate float, Vector2, Vector3 or Color");

public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    ValueTween(Object* target, Getter getter, Setter setter, const T& end, float duration, Ease ease)
        : Tween(target, duration, ease), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

protected:
    void CaptureStart() override {
        if (getter_) start_ = getter_();
    }
    void Apply(float p) override {
        if (!setter_) return;
        if constexpr (std::is_same_v<T, float>) {
            setter_(Mathf::LerpUnclamped(start_, end_, p));
        } else {
            setter_(T::LerpUnclamped(start_, end_, p));
        }
    }
    void ReleaseAccessors() override {
        getter_ = nullptr;
        setter_ = nullptr;
    }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
};

}  // namespace engine
