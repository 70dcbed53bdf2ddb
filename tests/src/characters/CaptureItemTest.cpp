/*
 * Checks that the C key takes a screenshot and marks the item under the parent with a key made
 * from the time. The fixture fixes the clock and replaces the screenshot writer with one that only
 * records the path, so the file name is known beforehand and no picture is written.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/render/ScreenCapture.h"
#include "engine/resources/Paths.h"
#include "src/characters/CaptureItem.h"
#include "src/world/ObjectItem.h"
#include "tests/src/characters/SmallComponentsFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Input;
using engine::KeyCode;
using Scripts::World::ObjectItem;

class CaptureItemTest : public testing_support::SmallComponentsTest {
protected:
    CaptureItemTest() {
        std::tm when{};
        // tm counts years from 1900 and months from 0, so month 2 appears as 03 in the key.
        when.tm_year = 2024 - 1900;
        when.tm_mon = 2;
        when.tm_mday = 2;
        when.tm_hour = 14;
        when.tm_min = 5;
        when.tm_sec = 9;
        when.tm_isdst = -1;
        SetClock(engine::Clock::TimePoint::clock::from_time_t(std::mktime(&when)));
        engine::ScreenCapture::SetWriter([this](const fs::path& file) -> engine::Result<void> {
            shots.push_back(file);
            return engine::Ok();
        });
        engine::BuildScope scope;
        parent = engine::GameObject::Create("itemParent")->transform();
        capture = engine::GameObject::Create("CaptureItem")->AddComponent<CaptureItem>();
        capture->itemParent = parent;
    }
    // The writer is static and its lambda holds this fixture, so it must not outlive it.
    ~CaptureItemTest() override { engine::ScreenCapture::SetWriter(nullptr); }

    // BeginFrame is called by hand before each Step to make the injected key visible, and the
    // release gets its own frame so that C does not stay down.
    void PressC() {
        Input::InjectKey(KeyCode::C, Input::ButtonState::Down);
        Input::BeginFrame();
        Step();
        Input::InjectKey(KeyCode::C, Input::ButtonState::Up);
        Input::BeginFrame();
        Step();
    }

    std::vector<fs::path> shots;
    engine::Transform* parent = nullptr;
    CaptureItem* capture = nullptr;
};

TEST_F(CaptureItemTest, WithNothingUnderTheParentCDoesNothing) {
    Step();
    PressC();
    EXPECT_TRUE(shots.empty());
    EXPECT_FALSE(log().Contains("capture item"));
}

TEST_F(CaptureItemTest, CPicturesTheScreenIntoThePicturesFolderAndKeysTheItemByTheTime) {
    engine::GameObject* item = engine::GameObject::Create("chair", parent);
    Step();
    Step();
    EXPECT_TRUE(shots.empty()) << "only the C key takes a picture";
    PressC();
    ASSERT_EQ(shots.size(), 1u);
    // The name is month, day, year, hour, minute and second run together: 03, 02, 2024, 14, 05,
    // 09.
    EXPECT_EQ(shots[0], engine::Paths::PicturesDir() / "03022024140509.png");
    auto* marker = item->GetComponent<ObjectItem>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->itemIndex, "03022024140509");
    EXPECT_TRUE(log().Contains("^capture item 03022024140509$"));
}

TEST_F(CaptureItemTest, WithoutAScreenToPictureTheItemIsLeftUnmarked) {
    // Without a writer the capture fails, and the item gets its marker only after a picture has
    // succeeded.
    engine::ScreenCapture::SetWriter(nullptr);
    engine::GameObject* item = engine::GameObject::Create("chair", parent);
    Step();
    PressC();
    EXPECT_EQ(item->GetComponent<ObjectItem>(), nullptr);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "no picture of the item"));
}

}  // namespace
