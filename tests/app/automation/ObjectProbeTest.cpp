/*
 * Checks what ObjectProbe reports about single objects: where to tap them on screen and what text
 * they show. Each test builds its small scene by hand, and the fixture resets the screen first so
 * that the expected pixel positions hold.
 */
#include <gtest/gtest.h>

#include "app/automation/ObjectProbe.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace {

using app::automation::ObjectProbe;
using engine::GameObject;

class ObjectProbeTest : public testing_support::EngineTest {
protected:
    ObjectProbeTest() { engine::Screen::Reset(); }
};

TEST_F(ObjectProbeTest, WorldObjectsAreTappedWhereTheMainCameraSeesThem) {
    GameObject* eye = GameObject::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<engine::Camera>();
    Step();
    GameObject* ahead = GameObject::Create("Ahead");
    // The camera is left at the origin looking along +z, so this object sits on its axis and lands
    // at the screen's centre, (540, 960).
    ahead->transform()->SetPosition({0, 0, 10});
    GameObject* behind = GameObject::Create("Behind");
    behind->transform()->SetPosition({0, 0, -10});

    const auto point = ObjectProbe::TapPoint(*ahead);
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->x, 540.0f, 0.01f);
    EXPECT_NEAR(point->y, 960.0f, 0.01f);
    const auto missed = ObjectProbe::TapPoint(*behind);
    ASSERT_FALSE(missed);
    EXPECT_EQ(missed.error().text, "Behind is behind the main camera");
    // A plain world object has a tap point but no screen rectangle.
    EXPECT_FALSE(ObjectProbe::ScreenRect(*ahead));
}

TEST_F(ObjectProbeTest, TextComesFromTheFieldThenTheLabelThenTheFirstLabelBelow) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto make = [&](const char* name, engine::Transform* parent) {
        GameObject* go = GameObject::Create(name, parent);
        go->AddComponent<engine::RectTransform>();
        return go;
    };
    GameObject* field = make("Field", canvas->transform());
    GameObject* fieldLabel = make("Text", field->transform());
    auto* shown = fieldLabel->AddComponent<engine::Text>();
    auto* input = field->AddComponent<engine::InputField>();
    input->textComponent = shown;
    input->contentType = engine::InputField::ContentType::Password;
    // The field's own text is expected back, whatever its label displays for a password.
    input->SetText("secret");

    GameObject* button = make("btnOk", canvas->transform());
    GameObject* hiddenCaption = make("Caption", button->transform());
    // The caption is found although it is inactive, and its markup is returned as written.
    hiddenCaption->AddComponent<engine::Text>()->text = "<b>OK</b>";
    hiddenCaption->SetActive(false);

    EXPECT_EQ(ObjectProbe::Text(*field), "secret");
    EXPECT_EQ(ObjectProbe::Text(*button), "<b>OK</b>");
    // The canvas has no text of its own, so the first label below it answers; the field was
    // created before the button.
    EXPECT_EQ(ObjectProbe::Text(*canvas), shown->text);
    // With no text anywhere, the result is empty rather than a blank string.
    EXPECT_FALSE(ObjectProbe::Text(*GameObject::Create("Empty")));
}

}  // namespace
