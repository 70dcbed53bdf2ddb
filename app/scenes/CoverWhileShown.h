#pragma once
// Hides the listed objects while its own object is shown, and shows again those it hid when its
// object goes: the character creator opened from the room panel covers the panel's sheet, the
// building screen's Done and the room counter, which would otherwise stand over the model (and
// could be tapped in the middle of an edit). Owns nothing; the objects are scene objects.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace app {

class CoverWhileShown : public engine::Cloneable<CoverWhileShown> {
public:
    std::vector<engine::Ref<engine::GameObject>> covered;

    void OnEnable() override;
    void OnDisable() override;
    // Shows again at once what it hid, for an object that is leaving but still shown while it
    // slides away.
    void Uncover();

private:
    std::vector<engine::Ref<engine::GameObject>> hidden_;
};

}  // namespace app
