#include "app/scenes/GameHooks.h"

#include <string>
#include <string_view>

#include "app/automation/Hooks.h"
#include "engine/core/Log.h"
#include "src/game/PanelQuest.h"

namespace app {

void GameHooks::Awake() {
    automation::RegisterHook(kQuestionPanel, [](std::string_view argument) -> std::string {
        Scripts::UI::PanelQuest* quest = Scripts::UI::PanelQuest::instance.get();
        if (!quest) return "the scene has no question panel";
        const std::string text = argument.empty() ? std::string("Is this a <b>test</b> question?") : std::string(argument);
        quest->SetNewQuest(text, true, "Yes").AddListener([] { engine::Log(kConfirmedLine); });
        return {};
    });
}

void GameHooks::OnDestroy() { automation::UnregisterHook(kQuestionPanel); }

}  // namespace app
