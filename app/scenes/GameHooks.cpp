/*
 * Lets a driving script steer the running game scene through named hooks. Awake registers three
 * handlers that capture nothing and look up the current instance on each call, so a scene without
 * the needed part answers Unavailable, and a malformed number answers Invalid before anything
 * changes. OnDestroy removes the same three names, so a hook added to one must be added to the
 * other.
 */
#include "app/scenes/GameHooks.h"

#include <charconv>
#include <string>
#include <string_view>

#include "app/automation/Hooks.h"
#include "engine/core/Log.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelQuest.h"
#include "src/game/PlayerGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "src/economy/GameNetwork.h"

namespace app {

void GameHooks::Awake() {
    automation::RegisterHook(kQuestionPanel, [](std::string_view argument) -> engine::Result<void> {
        Scripts::UI::PanelQuest* quest = Scripts::UI::PanelQuest::instance.get();
        if (!quest) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no question panel");
        const std::string text = argument.empty() ? std::string("Is this a <b>test</b> question?") : std::string(argument);
        quest->SetNewQuest(text, true, "Yes").AddListener([] { engine::Log(kConfirmedLine); });
        return engine::Ok();
    });
    automation::RegisterHook(kCameraView, [](std::string_view argument) -> engine::Result<void> {
        Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
        if (!menu || !menu->cameraParent) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no camera views");
        const int count = menu->cameraParent->childCount();
        int index = -1;
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), index);
        // The whole argument must be one number: "2x" stops parsing early and is refused, as are
        // an empty argument and "-1". With three views, "2" passes and "3" does not.
        if (error != std::errc() || end != argument.data() + argument.size() || index < 0 || index >= count)
            return engine::Fail(engine::ErrorKind::Invalid, "camera-view wants a view number from 0 to " +
                                                                std::to_string(count - 1) + ", not \"" +
                                                                std::string(argument) + "\"");
        menu->SetActiveCamera(index);
        return engine::Ok();
    });
    automation::RegisterHook(kRoomSlots, [](std::string_view argument) -> engine::Result<void> {
        Scripts::Player::PlayerGame* keeper = Scripts::Player::PlayerGame::instance.get();
        if (!keeper || !keeper->network) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no coins component");
        int slots = -1;
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), slots);
        // Zero is a valid count. The only upper limit is the range of int, beyond which parsing
        // itself reports an error.
        if (error != std::errc() || end != argument.data() + argument.size() || slots < 0)
            return engine::Fail(engine::ErrorKind::Invalid, "room-slots wants a count, not \"" + std::string(argument) + "\"");
        // This replaces the whole account record, not just its slot count, so values held there
        // before are lost.
        keeper->network->userData = varnel::Cloud::Data::UserData{"automation", 0, slots};
        return engine::Ok();
    });
}

void GameHooks::OnDestroy() {
    automation::UnregisterHook(kQuestionPanel);
    automation::UnregisterHook(kCameraView);
    automation::UnregisterHook(kRoomSlots);
}

}  // namespace app
