#pragma once
// A light haptic tap under every press: at start, every button already loaded (shown or not)
// taps when clicked, and every loaded toggle taps when it turns on. What is made later gets no
// tap. Owns nothing; the listeners it adds belong to the buttons and toggles.
#include "engine/core/Behaviour.h"

namespace Scripts::UI {

class AllClickHaptic : public engine::Cloneable<AllClickHaptic> {
public:
    void Start() override;
};

}  // namespace Scripts::UI
