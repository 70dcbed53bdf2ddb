/*
 * Registers three script hooks that play a state, set a parameter or log the current states on the
 * animator of the character the menu shows. Each hook looks that animator up anew through
 * ShownAnimator, so it works on whichever character is shown at the moment of the call. Without
 * one the hook answers with the Unavailable error, which fails the script's line.
 */
#include "app/scenes/AnimationHooks.h"

#include <charconv>
#include <string>
#include <string_view>

#include "app/automation/Hooks.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/characters/PlayerCustomize.h"
#include "src/game/MenuGame.h"

namespace app {

namespace {

engine::Animator* ShownAnimator() {
    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    Scripts::Player::PlayerCustomize* character = menu ? menu->FindPlayerCustomize() : nullptr;
    return character ? character->GetComponent<engine::Animator>() : nullptr;
}

engine::Result<void> Unavailable() {
    return engine::Fail(engine::ErrorKind::Unavailable, "no character with an animator is shown");
}

engine::Result<void> Play(std::string_view argument) {
    engine::Animator* animator = ShownAnimator();
    if (!animator) return Unavailable();
    const int hash = engine::Animator::StringToHash(argument);
    // Tries the layers from 0 upwards and plays the state on the first one that has it, so a name
    // found on two layers starts on the lower.
    for (int layer = 0; layer < animator->layerCount(); ++layer)
        if (animator->HasState(layer, hash)) {
            animator->Play(argument, layer);
            return engine::Ok();
        }
    return engine::Fail(engine::ErrorKind::Invalid, "the character has no state \"" + std::string(argument) + "\"");
}

engine::Result<void> Param(std::string_view argument) {
    engine::Animator* animator = ShownAnimator();
    if (!animator) return Unavailable();
    const size_t space = argument.find(' ');
    // With no space in the argument the name is all of it and the value is empty, which is refused
    // below.
    const std::string_view name = argument.substr(0, space);
    const std::string_view value = space == std::string_view::npos ? std::string_view{} : argument.substr(space + 1);
    if (name.empty() || value.empty())
        return engine::Fail(engine::ErrorKind::Invalid, "character-param wants a name and a value (on, off or a number)");
    if (value == "on" || value == "off") {
        animator->SetBool(name, value == "on");
        return engine::Ok();
    }
    float number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars stops at the first character it cannot use, so 1.5x reads as 1.5 with end before
    // the x; comparing end refuses it.
    if (error != std::errc() || end != value.data() + value.size())
        return engine::Fail(engine::ErrorKind::Invalid, "character-param wants on, off or a number, not \"" + std::string(value) + "\"");
    animator->SetFloat(name, number);
    return engine::Ok();
}

engine::Result<void> State(std::string_view) {
    engine::Animator* animator = ShownAnimator();
    if (!animator) return Unavailable();
    const auto* controller = animator->runtimeAnimatorController().get();
    std::string line = "Animator:";
    for (int layer = 0; controller && layer < animator->layerCount(); ++layer) {
        const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(layer);
        // Stays "none" if no state of the layer has the hash of the current one.
        std::string state = "none";
        for (const auto& s : controller->layers[static_cast<size_t>(layer)].states)
            if (s.nameHash == info.shortNameHash) state = s.name;
        line += (layer ? ", " : " ") + animator->GetLayerName(layer) + " " + state;
    }
    // Goes to the log so that a following expect-log can check it; two layers read like "Animator:
    // Base Idle, Face Blink".
    engine::Log(line);
    return engine::Ok();
}

}  // namespace

void AnimationHooks::Awake() {
    automation::RegisterHook(kPlay, Play);
    automation::RegisterHook(kParam, Param);
    automation::RegisterHook(kState, State);
}

void AnimationHooks::OnDestroy() {
    automation::UnregisterHook(kPlay);
    automation::UnregisterHook(kParam);
    automation::UnregisterHook(kState);
}

}  // namespace app
