#pragma once
// The economy's part of the game scene for its tests: the energy meter with two labels, the
// question panel (its buttons pressed by invoking their click), the coins component and the
// rewarded-video manager on a scripted network. The wall clock moves only when a test says so;
// FixedStep moves it with the fixed step, as real time would.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Culture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/economy/AdsManager.h"
#include "src/economy/GameNetwork.h"
#include "src/economy/LimitStamina.h"
#include "src/ui/PanelQuest.h"
#include "src/ui/PanelScale.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptedAdClient.h"

namespace testing_support {

class EconomyFixture : public EngineTest {
protected:
    EconomyFixture() : store(engine::SettingsStore::Open(dataDir()).ValueOr(nullptr)) {
        engine::SettingsStore::SetCurrent(store.get());
        engine::Culture::SetCurrent(&engine::Culture::EnUS());
        platform::ads::RewardedAdClient::SetCurrent(&client);
    }
    void TearDown() override {
        EngineTest::TearDown();
        platform::ads::RewardedAdClient::SetCurrent(nullptr);
        engine::Culture::SetCurrent(nullptr);
        engine::SettingsStore::SetCurrent(nullptr);
    }

    // Builds the scene; call after putting what a previous run left into the store.
    void Build() {
        engine::BuildScope scope;
        energy = engine::GameObject::Create("LimitStamina")->AddComponent<LimitStamina>();
        for (const char* name : {"textStamina", "textStaminaChat"}) {
            auto* label = engine::GameObject::Create(name)->AddComponent<engine::Text>();
            labels.push_back(label);
            energy->textStamina.emplace_back(label);
        }
        energy->onActiveStamina.AddListener([this](bool active) { activeEvents.push_back(active); });

        engine::GameObject* dialog = engine::GameObject::Create("panelQuest");
        auto* scale = dialog->AddComponent<Scripts::UI::PanelScale>();
        scale->rectUI = dialog->AddComponent<engine::RectTransform>();
        quest = engine::GameObject::Create("PanelQuest")->AddComponent<Scripts::UI::PanelQuest>();
        quest->panelQuest = scale;
        quest->contentText = engine::GameObject::Create("contentText", dialog->transform())->AddComponent<engine::Text>();
        quest->okText = engine::GameObject::Create("okText", dialog->transform())->AddComponent<engine::Text>();
        quest->btnOk = engine::GameObject::Create("btnOk", dialog->transform())->AddComponent<engine::Button>();
        quest->BtnCancel = engine::GameObject::Create("BtnCancel", dialog->transform())->AddComponent<engine::Button>();

        network = engine::GameObject::Create("Game")->AddComponent<Scripts::Network::GameNetwork>();
        network->textCoin = engine::GameObject::Create("textCoin")->AddComponent<engine::Text>();

        ads = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        ads->AndroidVideoAdUnitId = "unit-1";
    }

    // One frame of one fixed step, with the wall clock moving along.
    void FixedStep(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            AdvanceClock(std::chrono::milliseconds(20));
            Step(1, 0.02f);
        }
    }

    // The stored text of a moment, as the device culture writes it.
    static std::string TimeText(engine::Clock::TimePoint when) { return engine::Culture::Current().FormatGeneral(when); }

    std::string Label() const { return labels[0]->text; }
    bool LabelsAgree() const { return labels[0]->text == labels[1]->text; }
    void PressYes() { quest->btnOk->onClick.Invoke(); }
    std::string Question() const { return quest->IsAsking() ? quest->contentText->text : std::string(); }

    std::unique_ptr<engine::SettingsStore> store;
    testing_support::ScriptedAdClient client;
    LimitStamina* energy = nullptr;
    std::vector<engine::Text*> labels;
    std::vector<bool> activeEvents;
    Scripts::UI::PanelQuest* quest = nullptr;
    Scripts::Network::GameNetwork* network = nullptr;
    AdsManager* ads = nullptr;
};

}  // namespace testing_support
