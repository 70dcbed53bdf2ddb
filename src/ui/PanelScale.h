#pragma once
// The shared open and close animation of panels: opening pops the panel's rectangle up from
// nothing to full size, closing shrinks it away and then hides the panel's object. Each lasts
// 0.5 seconds with an out-quintic ease. It owns no objects; the tweens belong to the tween module.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Scripts::UI {

class PanelScale : public engine::Cloneable<PanelScale> {
public:
    static constexpr float kDuration = 0.5f;

    // The part of the panel that is scaled (the panel's own rectangle or a child of it).
    engine::Ref<engine::RectTransform> rectUI;

    // true opens the panel, false closes it. Opening during a close stops that close, so it
    // never hides the panel; closing a closed panel shrinks it again and hides it again.
    void Open(bool active);
};

}  // namespace Scripts::UI
