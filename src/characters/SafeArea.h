#pragma once
// Fits the given rectangles into the screen's safe area on portrait screens taller than 16:9,
// where notches and rounded corners take the edges; on 16:9 or wider they keep their authored
// anchors. Done once, when created. Owns nothing; the rectangles are scene objects.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Scripts::UI {

class SafeArea : public engine::Cloneable<SafeArea> {
public:
    // Height over width above which the safe area applies (16:9).
    static constexpr float kTallAspect = 1.7777778f;

    // Scene setting.
    std::vector<engine::Ref<engine::RectTransform>> headRects;

    void Awake() override;
};

}  // namespace Scripts::UI
