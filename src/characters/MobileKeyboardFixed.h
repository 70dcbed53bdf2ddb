#pragma once
// Keeps a panel above the on-screen keyboard: when the keyboard's height changes, the panel's
// anchored position becomes (0, keyboard height in the screen area's units); a move of 5 units
// or less is left out, so the panel does not twitch. It owns its keyboard listener only.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

class MobileKeyboardFixed : public engine::Cloneable<MobileKeyboardFixed> {
public:
    static constexpr float kMinMove = 5.0f;

    // Scene settings: the screen area and the panel to lift.
    engine::Ref<engine::RectTransform> parent;
    engine::Ref<engine::RectTransform> child;

    void Start() override;
    void OnDestroy() override;
    // The keyboard now covers `height` pixels of the screen's bottom.
    void OnKeyboardHeightChanged(int height);

private:
    engine::Event<int>::ListenerId listener_{};
    bool listening_ = false;
};
