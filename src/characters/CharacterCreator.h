#pragma once
// The character creator screen, so far as the menus need it: its close and create events, the
// appearance catalogue it holds for every character, and opening and closing its panel with the
// size animation. The carousels, colour pickers, sliders, name fields and the create step that
// fill the screen come with the creator work; until then nothing raises onCreateCharacterEvent
// except whoever completes a design. It owns its two events; the panel is a scene object.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "src/characters/CharacterCustomizeAble.h"

namespace Scripts::Player {

class CharacterCreator : public engine::Cloneable<CharacterCreator> {
public:
    class OnCloseEvent : public engine::Event<> {};
    class OnCreateCharacterEvent : public engine::Event<> {};

    static constexpr float kDuration = 0.5f;
    // The panel's size offset when fully open.
    static constexpr engine::Vector2 kOpenSize{0.0f, 900.0f};

    // Raised when the screen has closed without creating (at the end of the closing animation).
    OnCloseEvent onCloseEvent;
    // Raised when the player confirmed a design.
    OnCreateCharacterEvent onCreateCharacterEvent;
    // The appearance catalogue; the one instance all characters use.
    std::shared_ptr<const Scripts::Data::CharacterCustomizeAble> customizeAble;
    // The screen's panel, whose size offset grows from (0, 0) to kOpenSize on opening.
    engine::Ref<engine::RectTransform> rectUI;

    // true shows the screen and grows its panel (the project's default ease); false shrinks it
    // (out-quintic), then raises onCloseEvent and hides the screen. Opening during a close stops
    // that close, so its onCloseEvent never comes.
    void Open(bool active);
};

}  // namespace Scripts::Player
