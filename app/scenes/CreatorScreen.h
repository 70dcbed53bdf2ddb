#pragma once
// The character creator screen of scene 1: a sheet that rises over the model being edited with
// the skin, hair and outfit carousels, the hair and eye colour pickers, six face sliders and the
// voice pitch with its test, the name and description fields, and the random, clear, close and
// create buttons. Every object a creator field points at is named after the field. The sheet sits
// under the canvas; its card templates go under the scene's template root.
#include <memory>

#include "app/scenes/GameServices.h"
#include "app/scenes/UiKit.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "src/characters/CharacterCreator.h"
#include "src/characters/CharacterCustomizeAble.h"

namespace app {

// closeUp is the creator's camera view; it is given the framing that keeps the model in sight.
Scripts::Player::CharacterCreator* BuildCreatorScreen(
    const UiKit& ui, engine::Canvas* canvas, engine::Transform* templates,
    std::shared_ptr<const Scripts::Data::CharacterCustomizeAble> catalogue, engine::VirtualCamera* closeUp,
    const GameServices& services);

}  // namespace app
