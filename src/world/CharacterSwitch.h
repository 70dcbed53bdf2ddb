#pragma once
// One character entry of the room panel: the toggle that says the character lives in the room
// being edited, its edit and delete buttons and its "number. name" label. It owns nothing; the
// panel connects the controls when it builds the entries.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Scripts::UI::Build {

class CharacterSwitch : public engine::Cloneable<CharacterSwitch> {
public:
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::Button> btnEdit;
    engine::Ref<engine::Button> btnDelete;
    engine::Ref<engine::Text> text;
};

}  // namespace Scripts::UI::Build
