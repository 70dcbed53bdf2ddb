#pragma once
// Scene 1 as the program builds it, on a backend the derived fixture chooses: a settings store in
// the test's data folder, a tap-counting vibration motor, the program's scenes registered with
// the tests' services (tests/support/TestGameServices.h).
#include <memory>

#include "app/scenes/Scenes.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Screen.h"
#include "engine/storage/SettingsStore.h"
#include "platform/device/Haptics.h"
#include "tests/support/CountingHaptics.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestGameServices.h"

namespace testing_support {

class GameSceneFixture : public EngineTest {
protected:
    GameSceneFixture() { engine::Screen::Reset(); }

    // Call once the backend is in place; true when scene 1 was built.
    bool LoadGameScene() {
        store = engine::SettingsStore::Open(dataDir()).ValueOr(nullptr);
        engine::SettingsStore::SetCurrent(store.get());
        platform::device::Haptics::SetCurrent(&haptics);
        app::RegisterScenes(app().scenes(), services.services());
        if (!app().scenes().LoadSceneImmediate(1)) return false;
        Step();
        return true;
    }

    // The backend's systems belong to the application, so the derived fixture lets it go first.
    virtual void ReleaseBackend() = 0;

    void TearDown() override {
        ReleaseBackend();
        EngineTest::TearDown();
        platform::device::Haptics::SetCurrent(nullptr);
        engine::SettingsStore::SetCurrent(nullptr);
        engine::Screen::Reset();
    }

    std::unique_ptr<engine::SettingsStore> store;
    testing_support::CountingHaptics haptics;
    TestGameServices services{dataDir()};
};

}  // namespace testing_support
